// File names of a run's outputs: parts without trailing blanks, numbers
// left-adjusted or asterisks, the name field's length.
#include "veldra/setup/filenames.h"

#include <gtest/gtest.h>

#include "common/textio.h"

namespace {

// A number that fills its width exactly still prints, so 9999 fits in 4; one digit more turns the
// whole field into asterisks, as many as the width, rather than cutting digits off.
TEST(FileNames, NumbersLeftAdjustedOrAsterisks) {
  struct Case {
    int64_t n;
    int width;
    const char* text;
  };
  const Case cases[] = {{1, 4, "1"},   {9999, 4, "9999"},     {10000, 4, "****"},
                        {12, 6, "12"}, {999999, 6, "999999"}, {1000000, 6, "******"}};
  for (const Case& c : cases) EXPECT_EQ(veldra::number_text(c.n, c.width), c.text) << c.n;
}

// The folder is joined as it stands, so "res" without a slash runs into the file name. The number
// has 4 places in an output-time name but 6 in a basal-flux name: 10000 gives **** in the first
// and 10000 in the second.
TEST(FileNames, FolderPrefixSuffixAndNumbers) {
  struct Case {
    const char* folder;
    const char* suffix;
    int32_t J;
    const char* fs;
    const char* basal;
    const char* uz;
    const char* list;
  };
  const Case cases[] = {
      {"out/", "a", 2, "out/VDfs_min_a_2.txt", "out/VDunszfluxTS2a.txt",
       "out/VDnon_convrg_UZ_a.txt", "out/VDlist_z_p_fs_a.txt"},
      {"out/", "a", 12, "out/VDfs_min_a_12.txt", "out/VDunszfluxTS12a.txt",
       "out/VDnon_convrg_UZ_a.txt", "out/VDlist_z_p_fs_a.txt"},
      {"", "", 1, "VDfs_min__1.txt", "VDunszfluxTS1.txt", "VDnon_convrg_UZ_.txt",
       "VDlist_z_p_fs_.txt"},
      {"res", "x", 1, "resVDfs_min_x_1.txt", "resVDunszfluxTS1x.txt", "resVDnon_convrg_UZ_x.txt",
       "resVDlist_z_p_fs_x.txt"},
      {"my out/", "a b", 3, "my out/VDfs_min_a b_3.txt", "my out/VDunszfluxTS3a b.txt",
       "my out/VDnon_convrg_UZ_a b.txt", "my out/VDlist_z_p_fs_a b.txt"},
      {"out/", "s1", 10000, "out/VDfs_min_s1_****.txt", "out/VDunszfluxTS10000s1.txt",
       "out/VDnon_convrg_UZ_s1.txt", "out/VDlist_z_p_fs_s1.txt"},
      {"o/", "abcdefgh", 1234567, "o/VDfs_min_abcdefgh_****.txt",
       "o/VDunszfluxTS******abcdefgh.txt", "o/VDnon_convrg_UZ_abcdefgh.txt",
       "o/VDlist_z_p_fs_abcdefgh.txt"},
  };
  for (const Case& c : cases) {
    veldra::INPUT_FILE_DEFS files;
    // The run holds its names in blank-padded fields, so the parts are padded here too; inner
    // blanks as in "a b" must survive while trailing ones go.
    files.FOLDER = common::pad(c.folder, 224);
    files.SUFFIX = common::pad(c.suffix, 8);
    // The base name carries trailing blanks of its own, which must be dropped before the suffix is
    // attached.
    EXPECT_EQ(veldra::output_time_grid_name(files, "VDfs_min_     ", c.J), common::pad(c.fs, 255));
    EXPECT_EQ(veldra::basal_flux_grid_name(files, c.J), common::pad(c.basal, 255));
    EXPECT_EQ(veldra::non_convergence_grid_name(files, "UZ_"), common::pad(c.uz, 255));
    EXPECT_EQ(veldra::list_name(files, "VDlist_z_p_fs_    "), common::pad(c.list, 255));
  }
  // The longest parts together: 224 for the folder, 14 for the base name, 8 for the suffix, then
  // "_", 4 digits and ".txt" make 255. The field is just filled, so the expected text needs no
  // padding.
  veldra::INPUT_FILE_DEFS files;
  files.FOLDER = common::pad(std::string(224, 'f'), 224);
  files.SUFFIX = "abcdefgh";
  const std::string longest = veldra::output_time_grid_name(files, "VDz_at_fs_min_", 9999);
  EXPECT_EQ(longest, std::string(224, 'f') + "VDz_at_fs_min_abcdefgh_9999.txt");
}

}  // namespace
