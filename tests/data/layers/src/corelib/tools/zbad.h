#include "option.h"
#include "zok.h"
