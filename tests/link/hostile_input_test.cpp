// Hostile and careless program texts through the host entry point: each ends with its error code and a
// message about the user's input, never with an internal check's text or a source location.
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "TempFolder.h"
#include "link/scilink.h"

namespace {

struct Outcome {
  int status = -1;
  std::string message;  // the framed message the host receives
  std::string out;
  std::string err;
};

Outcome run(const std::string& text) {
  Outcome o;
  char message[4096] = "untouched";
  const int length = static_cast<int>(text.size());
  const int room = sizeof message;
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  velmora_run_(text.data(), &length, nullptr, nullptr, message, &room, &o.status);
  o.out = testing::internal::GetCapturedStdout();
  o.err = testing::internal::GetCapturedStderr();
  o.message = message;
  return o;
}

std::string framed(int status, const std::string& m) {
  const char* head = status == 1   ? "*** Velmora compile error ***\r\n"
                     : status == 2 ? "*** Velmora execute error ***\r\n"
                                   : "*** Velmora memory allocation problem ***\r\n";
  return head + m + "\r\n";
}

class HostileInput : public testing::Test {
protected:
  void TearDown() override {
    testing::internal::CaptureStdout();  // the traces of the meshes going
    delete_scilabana_(nullptr);
    testing::internal::GetCapturedStdout();
  }
};

const std::string kDisc = "border a(t=0,2*pi){x=cos(t);y=sin(t);}; mesh th = buildmesh(a(20)); ";

TEST_F(HostileInput, EndsWithTheCodeAndAUserLevelMessage) {
  struct Case {
    std::string text;
    int status;
    const char* message;
  } cases[] = {
      // Names and meshes that are not there.
      {"mesh th; print(1);", 2, " mesh: the mesh th has not been built"},
      {"mesh t0 = movemesh(t0, x, y);", 2, " movemesh: the mesh t0 has not been built"},
      {"mesh t0 = adaptmesh(t0, x);", 2, " adaptmesh: the mesh t0 has not been built"},
      {"mesh th = buildmesh(0);", 2, "Error no point on the frontiere"},
      // Indicators of labels where no mesh statement has run.
      {"border c(t=0,2*pi){x=cos(t);y=sin(t);}; if 0 then mesh th = buildmesh(c(10)); number r = Id(th, c);", 2,
       " The mesh of this statement has not been built"},
      {"border c(t=0,2*pi){x=cos(t);y=sin(t);}; for i = 1 to 0 do mesh th = buildmesh(c(10)); number r = Id(c);", 2,
       " The mesh of this statement has not been built"},
      // Borders with points the generator cannot scale or count.
      {"border a(t=0,1){x=0/0;y=t;}; border b(t=0,1){x=1;y=t;}; mesh th = buildmesh(a(10)+b(10));", 2,
       " A border point is not finite"},
      {"border a(t=0,2*pi){x=cos(t);y=1/0*sin(t);}; mesh th = buildmesh(a(10));", 2, " A border point is not finite"},
      {"border a(t=0,2*pi){x=cos(t);y=sin(t);}; mesh th = buildmesh(a(0/0));", 2,
       " The number of points on a border is not a number"},
      // Point location, moved meshes and adaptation on values that are not finite.
      {kDisc + "femp1 u = x; print(u(0, 0/0));", 2, " A function is evaluated at a point that is not finite"},
      {kDisc + "femp1 u = x; print(u(-1/0, 0));", 2, " A function is evaluated at a point that is not finite"},
      {kDisc + "mesh t2 = movemesh(th, 0/0, y);", 2, " movemesh: a new vertex position is not finite"},
      {kDisc + "mesh t2 = movemesh(th, x, y*1e308*1e308);", 2, " movemesh: a new vertex position is not finite"},
      {kDisc + "mesh t2 = movemesh(th, 3, 3);", 2, " movemesh: all vertices move to one point"},
      // Finite but so far out that adapting it overflows its metric.
      {"border a(t=0,1){x=t;y=0;} border b(t=0,1){x=1;y=t;} border d(t=1,0){x=t;y=1;} border e(t=1,0){x=0;y=t;}"
       "mesh m0 = buildmesh(a(2)+b(2)+d(2)+e(2)); mesh m1 = adaptmesh(m0, (x-y)*(x-y)) nbvx = 120;"
       "mesh m2 = movemesh(m1, x + 3e38*x, y + 3e38*y); mesh m3 = adaptmesh(m2, x, y) rescaling = 0.1, iso = 100;",
       2, " The mesh generator met a point that is not finite or far outside the domain"},
      {kDisc + "mesh t2 = adaptmesh(th, x*x) hmax = 0;", 2, " adaptmesh: hmax must be positive"},
      {kDisc + "mesh t2 = adaptmesh(th, x*x) hmax = -1;", 2, " adaptmesh: hmax must be positive"},
      {kDisc + "mesh t2 = adaptmesh(th, x*x) hmax = 1/0;", 2, " adaptmesh: hmax is not a finite number"},
      {kDisc + "mesh t2 = adaptmesh(th, x*x) err = 0;", 2, " adaptmesh: err must be positive"},
      {kDisc + "mesh t2 = adaptmesh(th, x*x) omega = 1e30;", 2, " adaptmesh: omega must be between 0 and 2"},
      {kDisc + "mesh t2 = adaptmesh(th, x*x) omega = -0.5;", 2, " adaptmesh: omega must be between 0 and 2"},
      {kDisc + "mesh t2 = adaptmesh(th, x*x) nbsmooth = 1e9;", 2, " adaptmesh: nbsmooth is too large: at most 1000"},
      {kDisc + "mesh t2 = adaptmesh(th, x*x) nbjacoby = 1001;", 2, " adaptmesh: nbjacoby is too large: at most 1000"},
      {kDisc + "mesh t2 = adaptmesh(th, x*x) iso = 0/0;", 2, " adaptmesh: iso is not a finite number"},
      {kDisc + "mesh t2 = adaptmesh(th, 0/0);", 2, " adaptmesh: a solution is not a finite number"},
      // A loop that cannot step any more.
      {"for i = 9007199254740992 to 9007199254740994 do {};", 2, " Loop variable too large to be incremented"},
      // Texts of the lexer and the compiler.
      {"print(\"abc", 1, "End of String could not be found"},
      {"R2(5, t);", 1, " Variable name expected "},
      {"R2(if, t);", 1, " Variable name expected "},
      {"R2(x, y, sin);", 1, "  Variable name expected "},
      {"R2(x, y, y);", 1, " Name conflict "},
      {"R2(x, x);", 1, " Name conflict "},
      {std::string("print(1);\0print(2);", 19), 1, "NUL character in the program text at line 1, column 10"},
      {std::string("number a = 1;\n// \0\n", 19), 1, "NUL character in the program text at line 2, column 4"},
  };
  const std::regex internal("Assert|\\.cpp|\\.h\\b| line: ");
  const std::regex located("^at line [0-9]+, column [0-9]+ of the program text\r\n");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const Outcome o = run(c.text);
    EXPECT_EQ(o.status, c.status);
    // A compile error goes on to say where it is; the place itself is checked with the locations.
    const std::string head = framed(c.status, c.message);
    EXPECT_EQ(o.message.substr(0, head.size()), head);
    if (c.status == 1)
      EXPECT_TRUE(std::regex_search(o.message.substr(head.size()), located)) << o.message;
    else
      EXPECT_EQ(o.message, head);
    EXPECT_FALSE(std::regex_search(o.err, internal)) << o.err;
    EXPECT_FALSE(std::regex_search(o.out, internal)) << o.out;
  }
}

// hmax so small that no edge of the generator's integer grid is that short, on a disc of radius 1
// whose grid step is a few 1e-7.
TEST_F(HostileInput, HmaxBelowTheResolutionOfTheMesh) {
  for (const char* hmax : {"1e-20", "1e-9"}) {
    SCOPED_TRACE(hmax);
    const Outcome o = run(kDisc + "mesh t2 = adaptmesh(th, x*x) hmax = " + hmax + ";");
    EXPECT_EQ(o.status, 2);
    const std::string prefix = "*** Velmora execute error ***\r\n adaptmesh: hmax is below the resolution of the mesh (";
    EXPECT_EQ(o.message.substr(0, prefix.size()), prefix);
  }
  EXPECT_EQ(run(kDisc + "mesh t2 = adaptmesh(th, x*x) hmax = 0.5;").status, 0);
}

// The message has its own room: a short text still receives it whole.
TEST_F(HostileInput, MessageRoomIsOutsideTheText) {
  EXPECT_EQ(run("print(zz);").message,
            framed(1, " Unknown variable\r\nat line 1, column 7 of the program text\r\nprint(zz);\r\n      ^"));
  const Outcome fine = run("number a = 1;");
  EXPECT_EQ(fine.status, 0);
  EXPECT_EQ(fine.message, "untouched");
  // Blanks after the text are no longer needed, and the text is compiled as it is.
  EXPECT_EQ(run("print(\"ab  ").message,
            framed(1, "End of String could not be found\r\nat line 1, column 7 of the program text\r\n"
                      "print(\"ab\r\n      ^"));
}

TEST_F(HostileInput, LoopsEndAtTheirLastIterationNearTwoToThe53) {
  // 2^53 - 1 and 2^53 are the last integers a double steps through; the literal 2^53 + 1 and the sum
  // 2^53 + 1 both round to 2^53 (ties to even). A float counter stopped at 2^24; a double passes it.
  const struct {
    const char* range;
    const char* count;
  } cases[] = {{"9007199254740991 to 9007199254740992", "2"},
               {"9007199254740990 to 9007199254740993", "3"},
               {"9007199254740992 to 9007199254740992", "1"},
               {"9007199254740992 to 9007199254740993", "1"},
               {"16777215 to 16777218", "4"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.range);
    const Outcome o = run(std::string("number n = 0; for i = ") + c.range + " do {n = n + 1;}; print(n);");
    EXPECT_EQ(o.status, 0) << o.message;
    EXPECT_NE(o.out.find("\n" + std::string(c.count) + "\n"), std::string::npos) << o.out;
  }
}

TEST_F(HostileInput, TraceOfAnArrayAssignment) {
  const Outcome o = run(kDisc + "femp1 u = 0; verbosity = 11; u = x; verbosity = 0;");
  ASSERT_EQ(o.status, 0) << o.message;
  const std::regex trace("after ft=0x[0-9a-f]+ u=  \\(min = -?[0-9.e+-]+ max = [0-9.e+-]+\\)  cc=0x[0-9a-f]+dl 0x[0-9a-f]+\n");
  EXPECT_TRUE(std::regex_search(o.out, trace)) << o.out;
}

// Files that never end or hold what no text format holds are reading errors, not endless loops.
TEST_F(HostileInput, FilesThatNeverEndOrAreNoText) {
  TempFolder dir;
  dir.write("zero.mesh", "MeshVersionFormatted 0\nDimension 2\nGeometry\n\"/dev/zero\"\nEnd\n");
  dir.write("nul.geo", std::string(3000, '\0'));
  dir.write("nulgeo.mesh", "MeshVersionFormatted 0\nDimension 2\nGeometry\nnul.geo\nEnd\n");
  dir.write("huge.txt", "5\n1\n2\n1e400\n4\n5\n");
  dir.write("short.txt", "5\n1\n2\n");
  const std::string square =
      "border a(t=0,1){x=t;y=0;}; border b(t=0,1){x=1;y=t;}; border c(t=1,0){x=t;y=1;};"
      "border d(t=1,0){x=0;y=t;}; mesh th = buildmesh(a(2)+b(2)+c(2)+d(2));";
  const struct {
    std::string text;
    const char* message;
  } cases[] = {
      {"mesh t = readmesh(\"zero.mesh\");", "Reading Error"},
      {"mesh t = readmesh(\"nulgeo.mesh\");", "Reading Error"},
      {"mesh t = readmesh(\"/dev/zero\");", "cannot read the file /dev/zero: a character device, not a regular file"},
      {"mesh t = readmesh(\".\");", "cannot read the file .: a folder, not a regular file"},
      {square + "read(\"/dev/zero\", th, u);", "cannot read the file /dev/zero: a character device, not a regular file"},
      {square + "read(\"huge.txt\", th, u);", "Reading Error in the file huge.txt, line 4: 1e400 is too large"},
      {square + "read(\"short.txt\", th, u);", "Reading Error in the file short.txt"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const Outcome o = run(c.text);
    EXPECT_EQ(o.status, 2);
    EXPECT_EQ(o.message, framed(2, c.message));
  }
}

}  // namespace
