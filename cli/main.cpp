#include <cstdio>
#include <ctime>

#include "convert/batch_run.h"

int main(int argc, char** argv) {
    if (argc != 3) return 2;
    kumiban::GameState state;
    kumiban::SetDefaultDate(state.header, std::time(nullptr));
    auto outcome = kumiban::RunBatchConversion(argv[1], argv[2], state);
    std::puts(outcome.message.c_str());
    return outcome.converted() ? 0 : 1;
}
