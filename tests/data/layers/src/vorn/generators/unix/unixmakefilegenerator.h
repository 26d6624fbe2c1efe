#include "generators/makefilegenerator.h"
