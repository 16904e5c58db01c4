#pragma once
// CBvBaseToCmdLineProcessor: the command line as the engine and the formatter see it. The
// processor that parses the real command line derives from it; without one, nothing is asked for.
#include <string>

#include "app/base.h"

class CBvBaseToCmdLineProcessor : public CBvBase {
public:
    explicit CBvBaseToCmdLineProcessor(std::string objectName = "CBvBaseToCmdLineProcessor")
        : CBvBase(std::move(objectName)) {}

    // Whether the data drive is to be formatted FAT16 whatever its size.
    virtual bool IsFat16Requested() const { return false; }
};
