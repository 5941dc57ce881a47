#include "quelora_version.h"

const char *queloraVersionString()
{
    return QUELORA_VERSION_STRING;
}
