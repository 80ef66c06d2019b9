#include "pairs/pairs.h"

#include <gtest/gtest.h>
