// What routing costs: the same tools/call of the minimal fixture server's
// echo, made directly over a session and through the router's execute_tool
// (velmo-worker --router in a throw-away home whose workspace holds that
// server), in one run, for a small and a 1 MiB message. The counter
// `ratio` is routed time over direct time, `added_us` the difference per
// call and `router_cpu_us` the processor time the router process spends
// per call. `floor_us` and `floor_ratio` are the same call through
// velmo-line-relay, which only passes whole lines between the client and
// the server: what any second process on the way costs on this machine.
// The three calls take turns, each turn starting with the next of them, and
// the small call runs for two seconds, the 1 MiB one (some 50 ms a call)
// for ten, so that the machine's load moves the three alike. A second
// benchmark reports the router's resident memory with three idle
// downstream sessions.
//
// Where the router's time goes (perf on the router process):
// - Small call. It was 30-45 us of router CPU: the hop's own system calls
//   (poll and read of the request, the write to the server, poll and read
//   of its reply, the writev of the answer) about 13 us; parsing the
//   request's envelope about 4 us; parsing the reply's envelope to match
//   its id about 2 us; ids and replies built through nlohmann's
//   serialiser and initializer lists; and, once the answer is out and so
//   off the client's wait, the routed-call log line (about 10 us: lstat,
//   flock, write, the debug switch's stat). Now the reply's envelope is
//   matched by a scan of its few bytes, and ids, names and replies are
//   written directly, about 3 us less on the client's wait. The request's
//   envelope was then still parsed into a document (about 4 us, 14% of the
//   router's CPU); a plain execute_tool call's envelope is now read
//   straight from its text once the scan has checked the line and cut out
//   the arguments (about 2.9 us, 10%, most of it that scan), and anything
//   else is parsed as before. What is left on the client's wait, some
//   18 us, is the system calls (two polls, which timeouts and cancellation
//   need, where the relay blocks in read; the writes, whose wake-up of the
//   reader the relay pays alike), that scan and the scan of the reply, and
//   the bookkeeping of a call (its cancellation token, server lookup and
//   lane), with no wake-up of another thread: the reading thread runs the
//   call. The routed-call log line (a quarter of the router's CPU) runs
//   after the answer, while the benchmark makes its direct and relayed
//   calls, so it is not on the wait measured here: with it off, the router's
//   CPU per call fell by 10 us and the ratio did not move. The relay's
//   floor_ratio is about 1.4-1.55 here.
// - 1 MiB. It was 2.6-3.7 ms of router CPU: the request copied three times
//   (from the read chunk into the input buffer, the arguments out of the
//   line, the arguments into one request line) and the reply twice (from
//   the read chunk into a line that grew by doubling, copying each time),
//   every buffer mapped afresh and faulted in page by page (about 0.5 ms),
//   and the reply checked for UTF-8 before its scan checked it again. Now
//   (1.6-2.0 ms) the input is read straight into a buffer that keeps its
//   size, the request goes to the server in pieces through writev, a long
//   reply line starts at the size of the last one, the UTF-8 check is the
//   scan's, and freed buffers stay with the router for the next message.
//   What is left is the kernel's pipe copies and the wake-ups of a 64 KiB
//   pipe filled sixteen times each way, which the relay pays alike, the two
//   scans that validate the request and the reply (about 0.25 ms), and one
//   copy of each message in the router. The relay's floor_ratio is about
//   1.0-1.13 here, and the router's ratio at or below it.
// - 1 MiB, where the wait went next (strace and perf on the router): the
//   request's last read to its write to the server about 0.2-0.3 ms (the
//   scan of the whole line about 0.1 ms, the copy of the arguments out of
//   the input about 0.1 ms), the reply's last read to its write to the
//   client about 0.2 ms (the scan of the whole line, the result moved to
//   the line's start); under strace about 0.31 and 0.23 ms. The router's
//   ratio was then up to 2 % above floor_ratio in the same runs, at times
//   10 % (1.03-1.16 against 1.00-1.05).
// - 1 MiB now. Each long line is looked at piece by piece as it arrives,
//   while its sender writes the next piece (JSONPlainRuns: the stretches
//   that hold no quote, backslash or control character, checked for UTF-8
//   only where a byte is not ASCII), and the scan of the whole line steps
//   over those stretches inside strings, so that after the last read only
//   the last piece (at most 64 KiB, here under 200 bytes) is read again;
//   the scan finds what it found before, every check kept. A long request
//   line leaves the input with its message (the input reads on in the
//   buffer the message before gave back), so the arguments go to the server
//   through writev from where they were read; the result stays in the reply
//   line and goes to the client through writev from there. The last read
//   to the write is now about 70 and 77 us under strace; timed in the
//   router without it, about 40 us for the request (the scan of what is
//   left about 5 us, the envelope read into a document about 10 us, the
//   rest the call's bookkeeping: its token, server, lane and request head)
//   and 20 us for the reply. The router's CPU per call fell from 1.65-1.8
//   to 1.4-1.6 ms: the pipe copies and wake-ups are about half, the look
//   at the pieces 14 % (off the wait: the kernel's pipe lock shows the
//   router waiting on the writer meanwhile, not the writer on it), the
//   copy of the reply's pieces out of the read chunk 6 %. In nine rounds of
//   the router before and after, each beside the relay in its own run, the
//   router's ratio went from 1.017-1.054, 1.1 % below to 2.1 % above
//   floor_ratio (0.7 % above on average), to 0.978-1.033, 3.5 % below to
//   0.3 % above it (1.3 % below on average), floor_ratio 1.00-1.05 in both;
//   /16 stayed at 1.96-2.15.
// - 1 MiB, tried and left out (router against router in the same session,
//   five runs each, the relay untouched). Pipes to the server grown to
//   1 MiB once a larger message had passed (F_SETPIPE_SZ, bounded, a
//   refusal kept): router CPU fell from about 1.8 to 1.5 ms per call, the
//   sixteen wake-ups each way becoming one or two, but the ratio stayed the
//   same or rose by up to 1.5 %: a pipe's reader and writer copy under one
//   lock, so a pipe that holds the whole message makes the hop a copy in
//   and then a copy out, where a 64 KiB pipe lets the server work on one
//   piece while the next is copied. An earlier round passed the arguments
//   and the result on from the lines they came in, as now, but with both
//   scans still after the last read the gain was within the spread. Writing
//   with vmsplice instead of a copy into the pipe was not tried: the pipe
//   would hold the router's own pages until the reader took them, and a
//   buffer reused or freed before that (a call that timed out, a reply the
//   client has not read yet) would hand the reader whatever the memory held
//   by then.
// - Small call, the wake-ups (a virtual machine where waking a sleeping
//   process costs about 10 us: a one-byte round trip between two processes
//   over pipes takes 21-23 us with the reader asleep, 11-14 us with it
//   polling). The router's ratio stood 0.2-0.45 above the relay's in every
//   run, its own work on the wait a few us of that. It now looks for the
//   server's reply awake for up to 100 us (MCPLineReader::lookAwakeFirst)
//   before it sleeps in poll, so a quick tool's reply finds it running.
//   Three rounds each, without and with: 2.27, 2.15, 2.17 against 1.85,
//   1.81, 1.98 (the relay 1.46-1.78 in the same runs), the router's CPU per
//   call unchanged at 50-65 us, the look replacing the wake-up's own work;
//   50 us gained less when the machine was slow, 300 us no more than 100,
//   and a yield in the loop nothing. Looking awake between the pieces of a
//   long reply too put 1 MiB at 1.05-1.12 in three runs of make bench (the
//   relay 1.10-1.12 that day); awake only for the start of a line, 0.96-1.02
//   in four. A slow tool's call pays the 100 us of processor time and no
//   wait.
// - 1 MiB, call by call (three runs of 67 to 70 turns, each call timed):
//   now and then a single call of any of the three paths runs 40 to 70 %
//   over its median, so the ratio of the means moved between 1.00 and 1.09
//   from run to run while the ratio of the medians stayed at 1.025 to 1.031
//   (the relay's 1.02 to 1.07). `ratio` stays the ratio of the means.
// - The order of the calls. Each turn used to make them in one order:
//   direct, relayed, routed. With the relay swapped for a second direct
//   session, that second session came out 6-8 % quicker than the first at
//   16 bytes and 4-5 % at 1 MiB, call for call the same work: the call
//   right after the routed one ran slower (a process woken after the
//   others' calls pays its first call dearly, up to twice a warm one's
//   time), and that call was always the direct one, so `ratio` read low.
//   With each turn starting one path further on, the two direct sessions
//   came out within 1-3 % of each other either way. The small call's ratio
//   rose from 1.8-1.9 to 2.0-2.2 and the relay's floor with it; 1 MiB,
//   timed for ten seconds instead of two (some 160 calls of each path, not
//   35), came to 1.00-1.06 against a floor of 1.04-1.07.
// - Small call, the router's own work on the wait, timed from the end of
//   each read to the start of the write that follows it (a trace of the
//   router's system calls): the request 10-13 us on average, the reply 5-6
//   us, where the relay spends about 2 us on each. A plain call's numeric
//   id went through the JSON parser, and each call copied its server's
//   definition and compared it field by field with the one its lane was
//   made for; the id is now read directly and the definitions are shared,
//   and the request takes 8-9 us. Most of what is left is the envelope's
//   document (its members and their maps) that the call is handled from.

#include "BenchmarkSupport.h"
#include "mcp/MCPDownstreamSession.h"
#include "workspace/CanonicalWorkspaceService.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <string>

namespace {

namespace fs = std::filesystem;
using velmo::bench::Clock;
using nlohmann::json;

const std::string minimalServer = VELMO_BINARY_DIR "/tests/velmo-minimal-mcp-server";
const std::string worker = VELMO_BINARY_DIR "/velmo-worker";
const std::string lineRelay = VELMO_BINARY_DIR "/tests/velmo-line-relay";

// A home folder whose workspace holds `count` minimal servers, removed
// with everything in it at the end.
class BenchHome {
public:
    explicit BenchHome(int count) {
        std::vector<velmo::CanonicalMCPServer> servers;
        for (int index = 0; index < count; ++index) {
            velmo::CanonicalMCPServer server;
            server.name = index == 0 ? "minimal" : "minimal-" + std::to_string(index);
            server.command = minimalServer;
            servers.push_back(server);
        }
        velmo::CanonicalWorkspaceService(path() / ".corvane", path()).saveServers(servers);
    }
    const fs::path& path() const { return folder_.path(); }

private:
    velmo::bench::BenchmarkFolder folder_;
};

velmo::MCPDownstreamSession routerSession(const BenchHome& home) {
    return velmo::MCPDownstreamSession("router", worker, {"--router"}, "", {{"HOME", home.path().string()}});
}

json routedEcho(velmo::MCPDownstreamSession& router, const std::string& message) {
    return router.callTool("execute_tool",
                           {{"server", "minimal"}, {"tool", "echo"}, {"arguments", {{"message", message}}}}, 60);
}

long residentKilobytes(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
    return 0;
}

// Among our children, the one running the worker: the router.
pid_t routerProcess() {
    for (const auto& task : fs::directory_iterator("/proc/self/task")) {
        std::ifstream children(task.path() / "children");
        for (pid_t child = 0; children >> child;) {
            std::error_code error;
            if (fs::read_symlink("/proc/" + std::to_string(child) + "/exe", error) == fs::path(worker)) return child;
        }
    }
    return 0;
}

// The processor time the process has used so far, all its threads together.
std::chrono::nanoseconds processorTime(pid_t pid) {
    std::chrono::nanoseconds total{};
    std::error_code error;
    for (const auto& task : fs::directory_iterator("/proc/" + std::to_string(pid) + "/task", error)) {
        std::ifstream schedstat(task.path() / "schedstat");
        long long running = 0;
        if (schedstat >> running) total += std::chrono::nanoseconds(running);
    }
    return total;
}

void BM_RoutedCallAgainstDirect(benchmark::State& state) {
    const std::string message(static_cast<std::size_t>(state.range(0)), 'x');
    BenchHome home(1);
    velmo::MCPDownstreamSession direct("minimal", minimalServer, {}, "", {});
    direct.start();
    velmo::MCPDownstreamSession relayed("relayed", lineRelay, {minimalServer}, "", {});
    relayed.start();
    auto router = routerSession(home);
    router.start();
    routedEcho(router, message); // the router starts its own session to the server here
    const pid_t routerPID = routerProcess();
    const auto routerTimeBefore = processorTime(routerPID);

    // Each turn starts with the next path, so that each follows the other
    // two alike: a call right after another process's call runs slower.
    const std::function<json()> paths[] = {
        [&] { return direct.callTool("echo", {{"message", message}}, 60); },
        [&] { return relayed.callTool("echo", {{"message", message}}, 60); },
        [&] { return routedEcho(router, message); },
    };
    Clock::duration times[std::size(paths)]{};
    std::size_t turn = 0;
    for (auto _ : state) {
        for (std::size_t step = 0; step < std::size(paths); ++step) {
            const std::size_t path = (turn + step) % std::size(paths);
            const auto began = Clock::now();
            benchmark::DoNotOptimize(paths[path]());
            times[path] += Clock::now() - began;
        }
        ++turn;
    }
    const auto& [directTime, relayedTime, routedTime] = times;
    const double calls = static_cast<double>(state.iterations());
    state.counters["direct_us"] = std::chrono::duration<double, std::micro>(directTime).count() / calls;
    state.counters["routed_us"] = std::chrono::duration<double, std::micro>(routedTime).count() / calls;
    // The router's own share of a call, and the processor time the router
    // spends on it, which the machine's load moves far less than the ratio.
    state.counters["added_us"] = std::chrono::duration<double, std::micro>(routedTime - directTime).count() / calls;
    state.counters["router_cpu_us"] =
        std::chrono::duration<double, std::micro>(processorTime(routerPID) - routerTimeBefore).count() / calls;
    state.counters["ratio"] = std::chrono::duration<double>(routedTime).count() /
                              std::chrono::duration<double>(directTime).count();
    // The floor: what the hop costs through a relay that does nothing else.
    state.counters["floor_us"] = std::chrono::duration<double, std::micro>(relayedTime).count() / calls;
    state.counters["floor_ratio"] = std::chrono::duration<double>(relayedTime).count() /
                                    std::chrono::duration<double>(directTime).count();
    router.terminate();
    relayed.terminate();
    direct.terminate();
}
BENCHMARK(BM_RoutedCallAgainstDirect)->Arg(16)->Unit(benchmark::kMicrosecond)->MinTime(2.0);
BENCHMARK(BM_RoutedCallAgainstDirect)->Arg(1 << 20)->Unit(benchmark::kMicrosecond)->MinTime(10.0);

void BM_RouterMemoryWithThreeIdleSessions(benchmark::State& state) {
    BenchHome home(3);
    auto router = routerSession(home);
    router.start();
    router.callTool("search_tools", {{"query", ""}}, 60); // starts all three sessions
    long kilobytes = 0;
    for (auto _ : state) {
        kilobytes = residentKilobytes(routerProcess());
    }
    state.counters["router_rss_kb"] = static_cast<double>(kilobytes);
    router.terminate();
}
BENCHMARK(BM_RouterMemoryWithThreeIdleSessions)->Iterations(1);

} // namespace
