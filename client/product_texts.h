#pragma once
// The product's own texts shown in the banner, kept in one place.

// The web address shown between the parentheses of the banner line.
inline constexpr const char* productWebAddress = "tagwire.example";
// The maker's ownership notice, the banner's second line.
inline constexpr const char* productNotice =
    "Copyright (c) the Tagwire client developers. All rights reserved.";
