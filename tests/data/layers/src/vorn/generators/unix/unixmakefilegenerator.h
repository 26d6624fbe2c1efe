#include "generators/makefilegenerator.h"
#include "driver.h"
