// The shared precompiled header of the test programs: the tree's common headers and GoogleTest.
#pragma once

#include "OrvexaPrecompiled.h"

#include <gtest/gtest.h>
