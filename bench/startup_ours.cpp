// The Pro program's own start path, unchanged; idlewatch.cpp ends it on the first idle.
#include "editions/application.h"
#include "shell/editionprofile.h"

int main(int argc, char** argv)
{
    return runApplication(argc, argv, proProfile());
}
