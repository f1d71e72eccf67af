#include "veldra/setup/trini.h"

#include <string>

#include "common/ffwrite.h"
#include "common/run.h"
#include "common/textio.h"
#include "veldra/setup/filenames.h"

namespace veldra {

namespace {

using common::ReadStatus;
using common::rec;

constexpr const char* k420 = "420";
constexpr const char* k421 = "421";

// One reading of the file: the record counter and the channels.
struct IniReader {
  VeldraRun& r;
  int ULOG;
  int UINI;
  int32_t LINCT = 1;

  common::TextIn& in() { return r.io.ch.in(UINI); }
  common::TextOut& log() { return r.io.ch.out(ULOG); }
  std::string& HEADING() { return r.files.HEADING; }

  [[noreturn]] void fail(const char* code) {
    const std::string where = rec("--> ", common::rtrim(r.files.INIT), "at line ", LINCT);
    if (std::string(code) == k421)
      common::fatal(r.io,
                    {rec("Error reading initialization file"), where,
                     rec("Check file contents and organization"),
                     rec("Number of file names/place holders for rainfall data"),
                     rec("must equal nper.  List each on a separate line.")},
                    ULOG, "Press RETURN to exit", code);
    common::fatal(r.io,
                  {rec("Error reading initialization file"), where,
                   rec("Check file contents and organization")},
                  ULOG, "Press RETURN to exit", code);
  }

  // A record read, refused when it failed or its values are out of range.
  void accept(ReadStatus st, const char* code, bool valid = true) {
    if (st != ReadStatus::ok || !valid) fail(code);
    ++LINCT;
  }

  void line(std::string& s, size_t len, const char* code) {
    accept(common::read_line(in(), common::Field{s, len}), code);
  }
  void heading(const char* code) { line(HEADING(), common::kNameLen, code); }

  // A heading and a file name (or other whole-line text), echoed as a pair.
  void text_pair(std::string& s, size_t len, const char* code) {
    heading(code);
    line(s, len, code);
    log().rec(HEADING());
    log().rec(s);
  }

  // A heading and a one-item free record, echoed as a pair.
  template <class T>
  void value_pair(T& v, const char* code) {
    heading(code);
    accept(common::read_list(in(), v), code);
    log().rec(HEADING());
    log().rec(v);
  }

  // One free-format read of v(1..n); a read of no items still takes one record.
  void list(Array1<float>& v, int32_t n, const char* code) {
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

void open_file(VeldraRun& r, int ULOG, int UINI) {
  common::Io& io = r.io;
  r.files.INIT = common::pad("vd_in.txt", common::kNameLen);
  r.in.ANS = common::file_exists("vd_in.txt");
  if (r.in.ANS) {
    if (io.ch.open_in(UINI, "vd_in.txt")) io.con.rec("Opening default initialization file");
  } else {
    io.con.rec("Cannot locate default initialization file, <vd_in.txt>");
    io.con.rec("Type name of initialization file and");
    io.con.rec("press RETURN to continue");
    const ReadStatus st =
        common::read_console_line(io, common::Field{r.files.INIT, common::kNameLen});
    if (st != ReadStatus::ok) common::read_failed(io.kbd, st, "*");
  }
  const std::string name = trimmed(r.files.INIT);
  if (!io.ch.in(UINI).is_open() && !io.ch.open_in(UINI, name))
    common::fatal(io,
                  {rec("*** Error opening intialization file ***"), rec("--> ", name),
                   rec("Check file location and name")},
                  ULOG, "Press RETURN to exit", "201");
  io.ch.out(ULOG).rec("initialization file -->", r.files.INIT);
  io.ch.out(ULOG).rec("-- LISTING OF INITIALIZATION FILE --");
}

void read_counts(IniReader& f) {
  INPUT_VARS& in = f.r.in;
  f.heading(k420);
  f.line(f.r.files.TITLE, common::kNameLen, k420);
  f.log().rec(f.HEADING());
  f.log().rec(f.r.files.TITLE);
  f.r.io.con.rec(f.r.files.TITLE);

  f.heading(k420);
  f.accept(common::read_list(f.in(), in.IMAX, in.ROW, in.COL, in.NWF, in.TX, in.NMAX), k420);
  if (in.NMAX < 2) in.NMAX = 2;
  f.log().rec(f.HEADING());
  f.log().rec(in.IMAX, in.ROW, in.COL, in.NWF, in.TX, in.NMAX);

  // Zones and periods size arrays that the zone numbers and periods index.
  f.heading(k420);
  const ReadStatus st =
      common::read_list(f.in(), in.NZS, in.MMAX, in.NPER, in.ZMIN, in.UWW, in.T, in.NZON);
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
  in.SLOMIN = in.SLOMIN * DG2RAD;
  for (Array1<float>* a : {&in.C, &in.PHI, &in.UWS, &in.DIF, &in.KS, &in.THS, &in.THR, &in.ALP})
    a->allocate(in.NZON, 0.0f);
  in.UNSAT.allocate(in.NZON, 1);
}

// The zone tests: console first, then the same records in the log.
void report(IniReader& f, std::initializer_list<std::string> lines) {
  common::console_and_log(f.r.io, lines, &f.log());
}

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
  for (int32_t I = 1; I <= in.NZON; ++I) in.PHI(I) = in.PHI(I) * DG2RAD;
}

void read_periods(IniReader& f) {
  INPUT_VARS& in = f.r.in;
  INPUT_FILE_DEFS& files = f.r.files;
  in.CRI.allocate(in.NPER, 0.0f);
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
  for (int k = 3; k <= 7; ++k) f.value_pair(in.OUTP[static_cast<size_t>(k)], k421);
  f.value_pair(in.FLAG, k421);

  // More output times than their 4-digit file numbers can tell apart would
  // overwrite each other's grids.
  f.heading(k421);
  const ReadStatus st = common::read_list(f.in(), in.NOUT);
  if (st == ReadStatus::ok && in.NOUT > kMaxOutputTimes) f.fail(k420);
  f.accept(st, k421);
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
  f.log().rec("-- END OF INITIALIZATION DATA --");
  f.log().rec();
  f.log().rec(r.files.TITLE);
  f.log().rec();
  for (int32_t IZ = 1; IZ <= r.in.NZON; ++IZ) {
    if (!r.in.UNSAT(IZ) || !(r.in.ALP(IZ) >= 0)) continue;
    report(f, {rec("******** Zone ", IZ, " *********"), rec("Using unsaturated infiltration model."),
               rec("Cells where water table is shallower than "),
               rec("           ", 1.0f / r.in.ALP(IZ)),
               rec("treated as tension saturated--Saturated infiltration model used.")});
  }
}

}  // namespace

void trini(VeldraRun& r, int ULOG, int UINI, float DG2RAD) {
  open_file(r, ULOG, UINI);
  IniReader f{r, ULOG, UINI};
  read_counts(f);
  read_uniform_values(f, DG2RAD);
  read_zones(f, DG2RAD);
  read_periods(f);
  read_file_names(f);
  read_output_switches(f);
  read_model_switches(f);
  r.io.ch.close(UINI);
  closing_notes(f);
}

}  // namespace veldra
