#pragma once
// CBvBaseToCmdLineProcessor: what the formatter asks of the command line (FAT16 or not),
// without depending on the processor itself.
#include <string>
#include <utility>

#include "app/base.h"

class CBvBaseToCmdLineProcessor : public CBvBase {
public:
    explicit CBvBaseToCmdLineProcessor(std::string objectName = "CBvBaseToCmdLineProcessor")
        : CBvBase(std::move(objectName)) {}

    virtual bool IsFat16Requested() const { return false; }
};
