/*
 * Provides the one shared instance, built on first use.
 */
#include "net/AFacebookListener.h"

AFacebookListener* AFacebookListener::getInstance()
{
    static AFacebookListener instance;
    return &instance;
}
