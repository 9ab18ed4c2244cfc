/*
 * Passes the arguments and standard streams to RunCli, whose result becomes the exit status.
 */
#include "cli/cli.hpp"
#include "cli/stop.hpp"

int main(int argc, char** argv) {
  sorvane::cli::TakeFileSizeLimitAsError();
  return sorvane::RunCli(argc, argv, stdout, stderr);
}
