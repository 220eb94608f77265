// The logging library: named loggers, the log call, formatters and the log file.
#pragma once

#include "ktlog/formatter.h"
#include "ktlog/logger.h"
#include "ktlog/stdfile.h"
