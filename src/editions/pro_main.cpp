/*
 * Starts the pro edition's program and returns runApplication's exit status.
 */
#include "editions/application.h"
#include "shell/editionprofile.h"

int main(int argc, char** argv)
{
    return runApplication(argc, argv, proProfile());
}
