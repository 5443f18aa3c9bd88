/*
 * Supplies the registry used at run time: always a fresh EmptyRegistry.
 */
#include "info/registry.h"

std::unique_ptr<Registry> makeSystemRegistry()
{
    return std::make_unique<EmptyRegistry>();
}
