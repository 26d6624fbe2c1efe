#include "generators/unix/unixmakefilegenerator.h"
