#include "generators/makefilegenerator.h"
#include "option.h"
#include "zok.h"
