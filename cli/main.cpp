#include "cli/cli.hpp"

int main(int argc, char** argv) {
  return sorvane::RunCli(argc, argv, stdout, stderr);
}
