// A small checker for well-formed XML, for tests and the fuzz targets: the
// pictures are opened by browsers, which refuse a document with one broken
// tag, reference or byte. Covers what XML 1.0 asks of a document without a
// DOCTYPE; it does not validate against SVG.
#pragma once

#include <string>
#include <string_view>

namespace hcapair_test {

// Empty when `document` is well-formed; otherwise what is wrong and the byte
// offset where it was found.
std::string xml_fault(std::string_view document);

}  // namespace hcapair_test
