#include <cstdio>

int main(int argc, char** argv) {
  (void)argc;
  (void)argv;
  std::puts("Zandolin " ZANDOLIN_VERSION);
  return 0;
}
