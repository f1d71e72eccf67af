/*
 * Reads the initialization file from top to bottom into the run's inputs and file names, and
 * echoes the records to the log as it goes. The reading functions run in the order of the file's
 * records, so their sequence in trini is the file format itself. The counts come first because the
 * zone, period and rainfall-name arrays are sized from them. Every read goes through IniReader,
 * which pairs the shared reader with the stop code of the record at hand. Angles are read and
 * logged in degrees and converted to radians only after their echo.
 */
#include "veldra/setup/trini.h"

#include <string>

#include "common/ffwrite.h"
#include "common/run.h"
#include "common/start.h"
#include "common/textio.h"

namespace veldra {

namespace {

using common::ReadStatus;
using common::rec;

constexpr const char* k420 = "420";
// Used from the rainfall file names up to the number of output times; use() attaches the note on
// the name count to this code.
constexpr const char* k421 = "421";

// One reading of the file: the shared reader with the stop code of each record.
struct IniReader {
  VeldraRun& r;
  common::InitFile f;

  common::TextIn& in() { return f.in(); }
  common::TextOut& log() { return f.log(); }
  std::string& HEADING() { return f.heading; }

  // The stop code (and, for a rainfall-file record, its note) of the next fault.
  void use(const char* code) {
    // The code and note stay in f until the next call, so each reading method sets them before a
    // fault can be raised. Without the clear, the rainfall note would also appear with a later 420
    // fault.
    f.code = code;
    f.more.clear();
    if (std::string_view(code) == k421)
      f.more = {rec("Number of file names/place holders for rainfall data"),
                rec("must equal nper.  List each on a separate line.")};
  }
  [[noreturn]] void fail(const char* code) {
    use(code);
    f.fail();
  }

  // A record read, refused when it failed or its values are out of range.
  void accept(ReadStatus st, const char* code, bool valid = true) {
    use(code);
    f.accept(st, valid);
  }

  void line(std::string& s, size_t len, const char* code) {
    use(code);
    f.line(s, len);
  }
  void heading(const char* code) { line(HEADING(), common::kNameLen, code); }

  // A heading and a file name (or other whole-line text), echoed as a pair.
  void text_pair(std::string& s, size_t len, const char* code) {
    use(code);
    f.text_pair(s, len);
  }

  // A heading and a one-item free record, echoed as a pair.
  template <class T>
  void value_pair(T& v, const char* code) {
    use(code);
    f.value_pair(v);
  }

  // Reads n values into v, which must already hold at least n elements. The loop ends at the first
  // item that fails, and the status is judged after the list reader has gone out of scope.
  void list(Array1<float>& v, int32_t n, const char* code) {
    // An empty list still takes up one line of the file. Without this read, a run with NPER = 0
    // would take the rate line as the next heading and every later record would be off by one.
    if (n < 1) {
      std::string skipped;
      accept(common::read_line(in(), common::Field{skipped, 0}), code);
      return;
    }
    ReadStatus st = ReadStatus::ok;
    {
      common::ListRead lr(in());
      for (int32_t k = 1; k <= n && st == ReadStatus::ok; ++k) st = lr.get(v(k));
    }
    accept(st, code);
  }

  // All values go into a single record; with n = 0 a record is still written.
  void echo_list(const Array1<float>& v, int32_t n) {
    common::Rec out;
    for (int32_t k = 1; k <= n; ++k) out.item(v(k));
    log().record(out.str());
  }

  void list_pair(Array1<float>& v, int32_t n, const char* code) {
    heading(code);
    list(v, n, code);
    log().rec(HEADING());
    echo_list(v, n);
  }
};

void read_counts(IniReader& f) {
  INPUT_VARS& in = f.r.in;
  f.heading(k420);
  f.line(f.r.files.TITLE, common::kNameLen, k420);
  f.log().rec(f.HEADING());
  f.log().rec(f.r.files.TITLE);
  f.r.io.con.rec(f.r.files.TITLE);

  f.heading(k420);
  f.accept(common::read_list(f.in(), in.IMAX, in.ROW, in.COL, in.NWF, in.TX, in.NMAX), k420);
  // Raised before the echo, so the log shows the value in use: 0 in the file is logged as 2.
  if (in.NMAX < 2) in.NMAX = 2;
  f.log().rec(f.HEADING());
  f.log().rec(in.IMAX, in.ROW, in.COL, in.NWF, in.TX, in.NMAX);

  // Zones and periods size arrays that the zone numbers and periods index.
  f.heading(k420);
  const ReadStatus st =
      common::read_list(f.in(), in.NZS, in.MMAX, in.NPER, in.ZMIN, in.UWW, in.T, in.NZON);
  // Zero periods are allowed, but at least one zone is required.
  f.accept(st, k420, in.NZON >= 1 && in.NPER >= 0);
  f.log().rec(f.HEADING());
  f.log().rec(in.NZS, in.MMAX, in.NPER, in.ZMIN, in.UWW, in.T, in.NZON);
}

void read_uniform_values(IniReader& f, float DG2RAD) {
  INPUT_VARS& in = f.r.in;
  f.heading(k420);
  f.accept(common::read_list(f.in(), in.CZMAX, in.DEP, in.CRIZERO, in.SLOMIN), k420);
  f.log().rec(f.HEADING());
  f.log().rec(in.CZMAX, in.DEP, in.CRIZERO, in.SLOMIN);
  // Converted after the echo, so the log keeps the degrees of the file.
  in.SLOMIN = in.SLOMIN * DG2RAD;
  for (Array1<float>* a : {&in.C, &in.PHI, &in.UWS, &in.DIF, &in.KS, &in.THS, &in.THR, &in.ALP})
    a->allocate(in.NZON, 0.0f);
  // Every zone starts as unsaturated; test_zone clears the mark where the parameters rule that
  // out.
  in.UNSAT.allocate(in.NZON, 1);
}

// The zone tests: console first, then the same records in the log.
void report(IniReader& f, std::initializer_list<std::string> lines) {
  common::console_and_log(f.r.io, lines, &f.log());
}

// Both tests can apply to one zone, and then both are reported. With THS 0.45, THR 0.05 and ALP
// -1.0 only the second one does: UNSAT(IZ) becomes 0 and UNSAT0 is left as it was.
void test_zone(IniReader& f, int32_t IZ) {
  INPUT_VARS& in = f.r.in;
  const std::string saturated =
      rec("Saturated infiltration model will be used for cells in zone", IZ, ".");
  if (in.THR(IZ) > in.THS(IZ)) {
    report(f, {rec("Error, Theta-resid. > Theta-sat. for property zone", IZ), saturated});
    in.UNSAT(IZ) = 0;
  }
  if (in.ALP(IZ) <= 0) {
    in.UNSAT(IZ) = 0;
    report(f, {rec("Negative or zero value of Alpha for property zone", IZ), saturated});
  }
  if (in.UNSAT(IZ)) {
    // One unsaturated zone is enough to set this flag for the whole run; no zone resets it.
    in.UNSAT0 = true;
    report(f, {rec("Unsaturated infiltration model will be used for cells in zone", IZ, ".")});
  }
}

// A zone number outside 1..NZON or named twice would leave a zone without
// parameters or write past the zone arrays: refused at its label record.
void read_zone_block(IniReader& f, Array1<uint8_t>& seen) {
  INPUT_VARS& in = f.r.in;
  std::string SCRATCH = blank_text(31);
  int32_t IZ = 0;
  const ReadStatus st = common::read_list(f.in(), common::Field{SCRATCH, 31}, IZ);
  // The range tests stand before seen(IZ), so the array is never indexed with a bad number. NZON
  // blocks with distinct numbers in 1..NZON fill every zone, in whatever order they come: zone 2
  // may precede zone 1.
  f.accept(st, k420, IZ >= 1 && IZ <= in.NZON && !seen(IZ));
  seen(IZ) = 1;
  f.heading(k420);
  f.accept(common::read_list(f.in(), in.C(IZ), in.PHI(IZ), in.UWS(IZ), in.DIF(IZ), in.KS(IZ),
                             in.THS(IZ), in.THR(IZ), in.ALP(IZ)),
           k420);
  f.log().rec(common::rtrim(SCRATCH), ": ", IZ);
  f.log().rec(f.HEADING());
  f.log().rec(in.C(IZ), in.PHI(IZ), in.UWS(IZ), in.DIF(IZ), in.KS(IZ), in.THS(IZ), in.THR(IZ),
              in.ALP(IZ));
  test_zone(f, IZ);
}

void read_zones(IniReader& f, float DG2RAD) {
  INPUT_VARS& in = f.r.in;
  in.UNSAT0 = false;
  Array1<uint8_t> seen;
  seen.allocate(in.NZON, 0);
  for (int32_t I = 1; I <= in.NZON; ++I) read_zone_block(f, seen);
  // Done after all blocks are read, so each zone's echo shows PHI in degrees.
  for (int32_t I = 1; I <= in.NZON; ++I) in.PHI(I) = in.PHI(I) * DG2RAD;
}

void read_periods(IniReader& f) {
  INPUT_VARS& in = f.r.in;
  INPUT_FILE_DEFS& files = f.r.files;
  in.CRI.allocate(in.NPER, 0.0f);
  // Holds the NPER + 1 period bounds from the file and then the end time T. With NPER = 1, bounds
  // 0 and 8 and T = 8 it becomes 0, 8, 8.
  in.CAPT.allocate(static_cast<int64_t>(in.NPER) + 2, 0.0f);
  files.RIFIL.allocate(in.NPER, blank_text(common::kNameLen));
  f.list_pair(in.CRI, in.NPER, k420);
  f.heading(k420);
  f.list(in.CAPT, in.NPER + 1, k420);
  in.CAPT(in.NPER + 2) = in.T;
  f.log().rec(f.HEADING());
  f.echo_list(in.CAPT, in.NPER + 1);
}

void read_file_names(IniReader& f) {
  INPUT_VARS& in = f.r.in;
  INPUT_FILE_DEFS& files = f.r.files;
  for (std::string* s : {&files.SLOFIL, &files.ZONFIL, &files.ZFIL, &files.DEPFIL,
                         &files.RIZEROFIL})
    f.text_pair(*s, common::kNameLen, k420);
  f.heading(k420);
  f.log().rec(f.HEADING());
  // A miscounted list need not fail here, since any text passes as a name. With NPER = 2 and one
  // name given, the next heading becomes RIFIL(2), the following pairs shift by one line, and
  // RODOC is read from a heading. The records after the list therefore keep code 421 and its note.
  for (int32_t J = 1; J <= in.NPER; ++J) {
    f.line(files.RIFIL(J), common::kNameLen, k421);
    f.log().rec(files.RIFIL(J));
  }
  for (std::string* s : {&files.NXTFIL, &files.NDXFIL, &files.DSCFIL, &files.WFFIL})
    f.text_pair(*s, common::kNameLen, k421);
  f.text_pair(files.FOLDER, 224, k421);
  f.text_pair(files.SUFFIX, 8, k421);
}

void read_output_switches(IniReader& f) {
  INPUT_VARS& in = f.r.in;
  f.value_pair(in.RODOC, k421);
  // Entries 3 to 7 are read here; entry 8 follows later, with the model switches.
  for (int k = 3; k <= 7; ++k) f.value_pair(in.OUTP[static_cast<size_t>(k)], k421);
  f.value_pair(in.FLAG, k421);

  // More output times than their 4-digit file numbers can tell apart would
  // overwrite each other's grids.
  f.heading(k421);
  const ReadStatus st = common::read_list(f.in(), in.NOUT);
  // Judged only when the read succeeded, and stopped with 420, so the rainfall note is not
  // attached; an unreadable count stops with 421.
  if (st == ReadStatus::ok && in.NOUT > kMaxOutputTimes) f.fail(k420);
  f.accept(st, k421);
  // At least one output time is kept, so a count of 0 still reads one value into TSAV.
  if (in.NOUT < 1) in.NOUT = 1;
  f.log().rec(f.HEADING());
  f.log().rec(in.NOUT);
  in.TSAV.allocate(in.NOUT, 0.0f);
  in.KSAV.allocate(in.NOUT, 0);

  f.list_pair(in.TSAV, in.NOUT, k420);
}

void read_model_switches(IniReader& f) {
  INPUT_VARS& in = f.r.in;
  for (bool* b : {&in.LSKIP, &in.LANY, &in.LLUS, &in.LPS0, &in.OUTP[8]}) f.value_pair(*b, k420);
  f.heading(k420);
  f.accept(common::read_list(f.in(), common::Field{in.FLOWDIR, 5}), k420);
  f.log().rec(f.HEADING());
  f.log().rec(in.FLOWDIR);
  f.value_pair(in.BKGROF, k420);
}

void closing_notes(IniReader& f) {
  VeldraRun& r = f.r;
  f.f.end(&r.files.TITLE);
  for (int32_t IZ = 1; IZ <= r.in.NZON; ++IZ) {
    // Written as a negated >= so that an ALP that is not a number is skipped too; it passes the <=
    // 0 test in test_zone. Zones with ALP of zero are already marked saturated there, so the
    // division below has no zero divisor.
    if (!r.in.UNSAT(IZ) || !(r.in.ALP(IZ) >= 0)) continue;
    report(f, {rec("******** Zone ", IZ, " *********"), rec("Using unsaturated infiltration model."),
               rec("Cells where water table is shallower than "),
               rec("           ", 1.0f / r.in.ALP(IZ)),
               rec("treated as tension saturated--Saturated infiltration model used.")});
  }
}

}  // namespace

const common::ProgramTexts& veldra_texts() {
  const std::string v(kVRSN), d(kBLDATE);
  // Built once, on the first call; the returned reference stays valid for the rest of the program.
  static const common::ProgramTexts t{
      .log_name = "VeldraLog.txt",
      .log_fault_code = "410",
      .log_head = {"Starting VELDRA " + v + " " + d},
      .finished = "VELDRA finished normally",
      .banner = {"", "VELDRA: Rainfall infiltration, pore-water pressure",
                 "and factor of safety of shallow slopes,",
                 "               computed cell by cell over a terrain grid",
                 "       Version " + v + ", " + d},
      .default_init = "vd_in.txt",
      .missing_init = "Cannot locate default initialization file, <vd_in.txt>",
      .opened_default = "Opening default initialization file",
      .open_fault = {"*** Error opening intialization file ***", "Check file location and name"},
      .open_fault_trimmed = true,
      .open_fault_log = common::OpenFaultLog::same,
      .open_code = "201",
      .read_fault = {"Error reading initialization file", "Check file contents and organization"},
      .read_fault_logged = true,
      .read_fault_line_no = true,
      .listing_key = "initialization file -->",
      .listing_begin = "-- LISTING OF INITIALIZATION FILE --",
      .listing_end = "-- END OF INITIALIZATION DATA --"};
  return t;
}

void trini(VeldraRun& r, int ULOG, int UINI, float DG2RAD) {
  common::InitName n = common::open_init(r.io, veldra_texts(), UINI, ULOG);
  // The name must be in place before the reader below is built, because the reader is given
  // files.INIT.
  r.files.INIT = std::move(n.name);
  r.in.ANS = n.found_default;
  IniReader f{r, {r.io, veldra_texts(), UINI, ULOG, r.files.INIT, r.files.HEADING}};
  f.f.begin();
  read_counts(f);
  read_uniform_values(f, DG2RAD);
  read_zones(f, DG2RAD);
  read_periods(f);
  read_file_names(f);
  read_output_switches(f);
  read_model_switches(f);
  closing_notes(f);
}

}  // namespace veldra
