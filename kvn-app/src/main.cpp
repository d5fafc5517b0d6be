/*
 * Hands the command line to run_app and exits with its result.
 */
#include "lifecycle.h"

int main(int argc, char** argv) {
    return kvn::run_app(argc, argv);
}
