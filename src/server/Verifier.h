#pragma once
// verifyInChild() flies a submitted run again (Flight.h) in a child process under a CPU-time and an
// address-space limit (setrlimit) and a wall-clock limit, so that no file can take a worker down
// or hold it. A run recorded in a browser is flown by the WebAssembly build under Node.js in that
// child, under the same CPU and wall-clock limits and a data-size limit.
#include "server/Flight.h"

#include <string>

namespace booster::server {

struct VerifyLimits {
    int cpuSeconds = 20;            // CPU time of one verification
    long memoryBytes = 1536L << 20; // address space of the process that flies it
    int wallSeconds = 60;           // real time, for a flight that waits instead of working
};

// The caller must be single-threaded (it forks).
Verdict verifyInChild(const std::string& replayText, const VerifyContext& ctx, const VerifyLimits& limits);

} // namespace booster::server
