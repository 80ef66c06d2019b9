#include <gtest/gtest.h>

#include "pairs/pairs.h"
