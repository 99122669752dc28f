// Everything of the COM layer in one include.
#pragma once

#include "Platform/Com/Activation.h"
#include "Platform/Com/Automation.h"
#include "Platform/Com/Guid.h"
#include "Platform/Com/Runtime.h"
#include "Platform/Com/Unknown.h"
