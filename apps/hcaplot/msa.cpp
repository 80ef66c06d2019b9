#include "apps/hcaplot/msa.h"

#include "apps/hcaplot/run.h"
#include "apps/hcaplot/too_large.h"
#include "batch/input_files.h"
#include "cli/messages.h"
#include "report/console.h"

namespace hcapair {

int family_picture(const FamilyOptions& options, std::string& svg,
                   std::string& clusters, std::FILE* err) {
  InputPairs inputs;  // only for how a program opens its files
  OpenedInput opened;
  if (!open_picture_file(options.path, inputs, opened, err)) return 1;
  FamilyPicture picture = draw_family(opened.raw, opened.text_mode, options);
  if (inputs.close) inputs.close();
  for (const FamilyNote& note : picture.notes)
    write_path_message(err, "hcaplot", note.name, note.text);
  if (too_large(picture))
    write_path_message(err, "hcaplot", options.path,
                       family_too_large(picture.too_large));
  if (picture.fitted.block_width > 0)
    write_path_message(err, "hcaplot", options.path,
                       family_fitted(picture.fitted));
  if (picture.status == 0) {
    svg = std::move(picture.svg);
    clusters = std::move(picture.clusters);
  }
  return picture.status;
}

}  // namespace hcapair
