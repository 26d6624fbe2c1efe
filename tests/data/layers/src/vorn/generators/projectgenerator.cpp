#include "driver.h"
#include "messages.h"
#include "option.h"
