#include "plot/svg.h"

namespace hcapair {

void open_svg(std::string& out, int width, int height) {
  put(out,
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<svg xmlns=\"http://www.w3.org/2000/svg\" "
      "xmlns:xlink=\"http://www.w3.org/1999/xlink\" width=\"",
      width, "\" height=\"", height, "\" viewBox=\"0 0 ", width, " ", height,
      "\" font-family=\"DejaVu Sans, Arial, sans-serif\">\n",
      "<rect width=\"100%\" height=\"100%\" fill=\"#fff\"/>\n");
}

}  // namespace hcapair
