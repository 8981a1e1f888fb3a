// The process entry of a program built on the window layer.
#include "platform/app.h"

int main(int argc, char* argv[])
{
    return AfxWinMain(argc, argv);
}
