// What starting a child costs a process with a large resident heap: one
// start of /bin/true, waited for, per iteration, from a process that holds
// the argument's MiB written page by page. A start that copies the parent's
// page tables grows with the heap; one that shares the address space until
// the child executes does not.

#include "platform/Subprocess.h"

#include <benchmark/benchmark.h>

#include <cstddef>
#include <vector>
#include <unistd.h>

namespace {

// Every page written, so the heap is resident and mapped.
std::vector<char> residentHeap(std::size_t mebibytes) {
    std::vector<char> heap(mebibytes << 20);
    const auto page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    for (std::size_t offset = 0; offset < heap.size(); offset += page) heap[offset] = 1;
    return heap;
}

void BM_SubprocessStartWithResidentHeap(benchmark::State& state) {
    const std::vector<char> heap = residentHeap(static_cast<std::size_t>(state.range(0)));
    velmo::Subprocess::Options options;
    options.executable = "/bin/true";
    options.pipeStdin = options.pipeStdout = options.pipeStderr = false;
    for (auto _ : state) {
        velmo::Subprocess child(options);
        benchmark::DoNotOptimize(child.wait());
    }
    benchmark::DoNotOptimize(heap.data());
}

BENCHMARK(BM_SubprocessStartWithResidentHeap)
    ->ArgName("heap_mib")
    ->Arg(0)
    ->Arg(256)
    ->Arg(2048)
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(0.5);

} // namespace
