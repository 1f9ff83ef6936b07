#include <cstdio>

int main() {
    std::puts("Velmo: the windowed application is not built in this version.");
    return 0;
}
