-- wrk script: POSTs a daily run again and again, each copy a new file for the board (the money at
-- its start, which the flight does not read, is a number of its own per request).
-- Environment: BOOSTER_RUN (the replay file), BOOSTER_AUTHS (a file of Authorization header values,
-- one a line: the requests go round them, as many players' uploads would).
local counter = 0
local threads = 0
local prefix, suffix
local auths = {}

function setup(thread)
  threads = threads + 1
  thread:set("id", threads)
end

function init(args)
  local f = assert(io.open(os.getenv("BOOSTER_RUN"), "rb"))
  local text = f:read("*a")
  f:close()
  local a, b = text:find('"Idle_TotalPoints":[%d%.e%+%-]+')
  prefix = text:sub(1, a - 1) .. '"Idle_TotalPoints":'
  suffix = text:sub(b + 1)
  for line in io.lines(os.getenv("BOOSTER_AUTHS")) do
    auths[#auths + 1] = line
  end
  wrk.method = "POST"
  wrk.headers["Content-Type"] = "application/json"
end

function request()
  counter = counter + 1
  wrk.body = prefix .. tostring(id * 10000000 + counter) .. suffix
  wrk.headers["Authorization"] = auths[(counter + id) % #auths + 1]
  return wrk.format()
end

function done(summary, latency, requests)
  io.write(string.format("p50 %.2f ms, p99 %.2f ms\n", latency:percentile(50) / 1000, latency:percentile(99) / 1000))
end
