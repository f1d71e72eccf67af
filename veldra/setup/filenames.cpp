/*
 * Joins the blank-padded name fields of INPUT_FILE_DEFS with a prefix, a number and an extension
 * into output file names. Each padded part is trimmed before joining, because its blanks would
 * otherwise end up inside the name. The finished name is padded again by name_field, except in
 * period_grid_name, whose callers pad it themselves.
 */
#include "veldra/setup/filenames.h"

#include "common/fixfmt.h"
#include "common/textio.h"

namespace veldra {

namespace {

const char* const kNCVFIL = "VDnon_convrg_";
const char* const kIRFIL = "VDunszfluxTS";

std::string name_field(const std::string& name) { return common::pad(name, common::kNameLen); }

}  // namespace

std::string trimmed(const std::string& name) { return std::string(common::rtrim(name)); }

// With width 6, the number 12 becomes four blanks and "12", then just "12".
std::string number_text(int64_t n, int width) {
  std::string field;
  common::fmt_i(field, n, width);
  return std::string(common::ltrim(field));
}

std::string period_grid_name(const INPUT_FILE_DEFS& files, const char* prefix, int32_t J) {
  return trimmed(files.FOLDER) + prefix + number_text(J, 6) + trimmed(files.SUFFIX) + ".txt";
}

std::string output_time_grid_name(const INPUT_FILE_DEFS& files, const std::string& prefix,
                                  int32_t J) {
  // Prefix "VDfs_min_     ", suffix "A" and J = 3 give "VDfs_min_A_3.txt" after the folder.
  return name_field(trimmed(files.FOLDER) + trimmed(prefix) + trimmed(files.SUFFIX) + "_" +
                    number_text(J, 4) + ".txt");
}

std::string basal_flux_grid_name(const INPUT_FILE_DEFS& files, int32_t J) {
  // Numbered like the rainfall-period grids: no "_" before the step number.
  return name_field(period_grid_name(files, kIRFIL, J));
}

std::string non_convergence_grid_name(const INPUT_FILE_DEFS& files, const char* zone) {
  return name_field(trimmed(files.FOLDER) + kNCVFIL + zone + trimmed(files.SUFFIX) + ".txt");
}

std::string list_name(const INPUT_FILE_DEFS& files, const std::string& PROFIL) {
  return name_field(trimmed(files.FOLDER) + trimmed(PROFIL) + trimmed(files.SUFFIX) + ".txt");
}

}  // namespace veldra
