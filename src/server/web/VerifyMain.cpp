// booster-verify.js: a daily run recorded in a browser, flown again by the game compiled to
// WebAssembly under Node.js, with the math the browser flew it with. booster-server's workers run
// it for such runs (Verifier.cpp); it prints the verdict as JSON on stdout.
//   node booster-verify.js --data-root DIR --version V --first-day N --last-day N [--remove] FILE
#include "engine/core/Log.h"
#include "server/Flight.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

using namespace booster;
using namespace booster::server;

int main(int argc, char** argv) {
    VerifyContext ctx;
    std::string file;
    bool remove = false;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const bool value = i + 1 < argc;
        if (a == "--data-root" && value)
            ctx.dataRoot = argv[++i];
        else if (a == "--version" && value)
            ctx.version = argv[++i];
        else if (a == "--first-day" && value)
            ctx.firstDay = std::atol(argv[++i]);
        else if (a == "--last-day" && value)
            ctx.lastDay = std::atol(argv[++i]);
        else if (a == "--remove")
            remove = true;
        else
            file = a;
    }
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    if (remove) std::remove(file.c_str());
    Log::setEcho(false);
    std::string out;
    try {
        out = toJson(in ? flyAgain(text.str(), ctx) : refused("no file " + file)).dump();
    } catch (const std::exception& e) {
        out = nlohmann::json{{"error", e.what()}}.dump();
    }
    std::fwrite(out.data(), 1, out.size(), stdout);
    return 0;
}
