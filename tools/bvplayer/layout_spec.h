#pragma once
// The drive layout a new player image gets, as `bvplayer new --layout SPEC` takes it:
// comma-separated TAG:SIZE items in table order, for example 0x50:64K,data:rest,0x01:200000.
#include <cstdint>
#include <string>
#include <vector>

namespace bvplayer {

struct LayoutItem {
    std::string text;  // the item as written, for messages
    uint8_t type = 0;  // 0 data drive, 1 system drive
    uint8_t tag = 0;
    uint64_t size = 0;  // the data drive's 0: the rest of the medium
};

// A byte count with an optional suffix K, M, G or T (powers of 1024); 0 is a size too.
bool ParseByteSize(const std::string& text, uint64_t* size);

// False with *error naming the first bad item and why.
bool ParseLayout(const std::string& spec, std::vector<LayoutItem>* items, std::string* error);

}  // namespace bvplayer
