// The game's components register themselves from their own files (KORAVEN_COMPONENT), and
// each platform module registers its AppModule, so the program only has to start the app.

#include "platform/app/App.h"

int main(int argc, char** argv) {
    return RunApp(argc, argv);
}
