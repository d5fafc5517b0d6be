#include "start/start_app.h"

int main(int argc, char** argv) {
    return kvn::main_entry(argc, argv);
}
