#include <cstdio>
int main() { std::puts("vorn-shell: engine core not built yet"); return 0; }
