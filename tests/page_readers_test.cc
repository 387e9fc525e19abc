// Books that come as pages: the readers this build has, small PDFs of our
// own read and refused, and corpus books typeset with TeX read by the
// built program from their PDF and their DjVu and scored against their
// truth (needs TeX, poppler's tools, pdf2djvu and the quality tools).
#include "readers/page_readers.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "tests/test_support.h"

namespace {

std::string Source(const WorkingTexts& texts) {
  return std::string(reinterpret_cast<const char*>(texts.SourceText),
                     static_cast<std::size_t>(texts.SourceLength));
}

PageReading Read(BinaryFormat format, const std::string& bytes, WorkingTexts& texts) {
  EXPECT_TRUE(LoadTexts(texts, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
  return ReadBookPages(format, texts);
}

// Whether the program under test reads books of `format`: one built with
// the library (the Windows program has neither).
bool ProgramReadsPages(BinaryFormat format) {
  return ReadsPages(format) && !WindowsProgramUnderTest();
}

TEST(PageReadersTest, APdfOfTwoParagraphs) {
  if (!ReadsPages(BinaryFormat::kPdf)) GTEST_SKIP() << "built without poppler";
  WorkingTexts texts;
  ASSERT_EQ(Read(BinaryFormat::kPdf, ReadFileBytes(VERNA_TEST_DATA "/two_paragraphs.pdf"), texts),
            PageReading::kRead);
  EXPECT_EQ(Source(texts),
            "The river was wide and slow, and the old boat lay on its side.\n"
            "In the morning we went to the water.\n");
}

TEST(PageReadersTest, WhatIsNotReadSaysWhy) {
  struct Case {
    const char* name;
    BinaryFormat format;
    std::string bytes;
    PageReading read;
  };
  const std::string no_text = ReadFileBytes(VERNA_TEST_DATA "/no_text.pdf");
  const Case kCases[] = {
      {"a page without text", BinaryFormat::kPdf, no_text, PageReading::kNoText},
      {"a PDF's signature before garbage", BinaryFormat::kPdf,
       "%PDF-1.4\n" + std::string(300, '\x7F'), PageReading::kDamaged},
      {"a PDF cut short", BinaryFormat::kPdf, no_text.substr(0, 40), PageReading::kDamaged},
      {"a DjVu's signature before garbage", BinaryFormat::kDjvu,
       "AT&TFORM" + std::string(300, '\x01'), PageReading::kDamaged},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    if (!ReadsPages(c.format)) continue;
    WorkingTexts texts;
    EXPECT_EQ(Read(c.format, c.bytes, texts), c.read);
  }
}

// A PDF of a page without text, and a DjVu made of a PDF without its text
// layer (when pdf2djvu is here): refused, the line saying why.
TEST(PageReadersTest, AScanWithoutTextIsRefusedAsNeedingOcr) {
  if (!ProgramReadsPages(BinaryFormat::kPdf)) GTEST_SKIP() << "the program reads no PDF";
  const std::string folder = MakeTempFolder();
  WriteFileBytes(folder + "/scan.pdf", ReadFileBytes(VERNA_TEST_DATA "/no_text.pdf"));
  std::vector<std::string> scans = {"scan.pdf"};
  if (ReadsPages(BinaryFormat::kDjvu) && std::filesystem::exists("/usr/bin/pdf2djvu") &&
      RunProgram("/usr/bin/pdf2djvu",
                 {"--no-text", "-o", "scan.djvu", VERNA_TEST_DATA "/two_paragraphs.pdf"}, folder)
              .exit_status == 0) {
    scans.push_back("scan.djvu");
  }
  for (const std::string& scan : scans) {
    SCOPED_TRACE(scan);
    const ChildResult run = RunProgram(ProgramUnderTest(), {scan}, folder);
    EXPECT_EQ(run.exit_status, 2);
    EXPECT_NE(run.output.find(Cp866FromUtf8(scan + ": в документе нет текстового слоя, это скан: "
                                            "сначала нужно распознать текст (OCR)")),
              std::string::npos)
        << run.output;
    EXPECT_FALSE(std::filesystem::exists(folder + "/scan.out"));
  }
  std::filesystem::remove_all(folder);
}

// A typeset book read from its PDF and its DjVu: `check` is pdfbook.py's
// count of furniture, notes and headings; `score` is score.py's.
struct Scores {
  std::string check;
  std::string score;
};

bool Typeset(const std::string& folder, const std::string& stem, const std::string& book,
             const std::vector<std::string>& options) {
  std::vector<std::string> args = {VERNA_SHARED "/tools/quality/pdfbook.py",
                                   VERNA_SHARED "/corpus/" + book,
                                   "--mode", "layout", "--max-bytes", "120000", "--out", folder,
                                   "--name", stem, "--keep-pdf", "--djvu"};
  args.insert(args.end(), options.begin(), options.end());
  return RunProgram("/usr/bin/python3", args, folder).exit_status == 0;
}

Scores ReadAndScore(const std::string& folder, const std::string& stem, const std::string& file) {
  Scores scores;
  const ChildResult run = RunProgram(ProgramUnderTest(), {"/epub", file}, folder);
  EXPECT_EQ(run.exit_status, 0) << run.output;
  EXPECT_EQ(RunProgram(ProgramUnderTest(), {file}, folder).exit_status, 0);
  const std::string quality = VERNA_SHARED "/tools/quality/";
  scores.check = RunProgram("/usr/bin/python3",
                            {quality + "pdfbook.py", "check", stem + ".truth.json", stem + ".out",
                             "--encoding", "cp866", "--epub", stem + ".epub"},
                            folder)
                     .output;
  scores.score = RunProgram("/usr/bin/python3",
                            {quality + "score.py", stem + ".truth.json", stem + ".out",
                             "--encoding", "cp866", "--json-only"},
                            folder)
                     .output;
  std::cout << file << ": " << scores.check << "\n" << scores.score << "\n";
  return scores;
}

bool ToolsHere() {
  return std::filesystem::exists(VERNA_SHARED "/tools/quality/pdfbook.py") &&
         std::filesystem::exists("/usr/bin/pdflatex") && std::filesystem::exists("/usr/bin/pdf2djvu");
}

// Running heads and page numbers gone, paragraphs and the words broken at
// a line's or a page's end as the book has them.
TEST(PageReadersTest, ATypesetBookFromItsPdfAndItsDjvu) {
  if (!ProgramReadsPages(BinaryFormat::kPdf) || !ProgramReadsPages(BinaryFormat::kDjvu)) {
    GTEST_SKIP() << "the program reads no PDF or no DjVu";
  }
  if (!ToolsHere()) GTEST_SKIP() << "no TeX, pdf2djvu or quality tools here";
  const std::string folder = MakeTempFolder();
  if (!Typeset(folder, "mat", "14_gorky_mat.txt", {"--style", "heads"})) {
    GTEST_SKIP() << "pdfbook.py cannot typeset here";
  }
  for (const char* file : {"mat.pdf", "mat.djvu"}) {
    SCOPED_TRACE(file);
    const bool pdf = std::string(file) == "mat.pdf";
    const Scores s = ReadAndScore(folder, "mat", file);
    EXPECT_EQ(JsonNumberAfter(s.check, "running_heads", "texts_left"), 0);
    EXPECT_EQ(JsonNumberAfter(s.check, "running_heads", "numbers_left"), 0);
    EXPECT_GE(JsonNumberAfter(s.score, "paragraphs", "f1"), pdf ? 0.997 : 0.98);
    EXPECT_GE(JsonNumberAfter(s.score, "words", "accuracy"), pdf ? 0.999 : 0.99);
    EXPECT_GE(JsonNumberAfter(s.score, "syllable", "accuracy"), pdf ? 0.998 : 0.98);
  }
  std::filesystem::remove_all(folder);
}

// Footnotes at the page's foot out of the running text, each after its
// paragraph, and linked from its mark in the EPUB; headings set apart.
TEST(PageReadersTest, ATypesetBookWithFootnotes) {
  if (!ProgramReadsPages(BinaryFormat::kPdf) || !ProgramReadsPages(BinaryFormat::kDjvu)) {
    GTEST_SKIP() << "the program reads no PDF or no DjVu";
  }
  if (!ToolsHere()) GTEST_SKIP() << "no TeX, pdf2djvu or quality tools here";
  const std::string folder = MakeTempFolder();
  if (!Typeset(folder, "souls", "06_gogol_mertvye_dushi.txt",
               {"--style", "plain", "--notes", "own", "--head-size", "Large"})) {
    GTEST_SKIP() << "pdfbook.py cannot typeset here";
  }
  for (const char* file : {"souls.pdf", "souls.djvu"}) {
    SCOPED_TRACE(file);
    const bool pdf = std::string(file) == "souls.pdf";
    const Scores s = ReadAndScore(folder, "souls", file);
    const double notes = JsonNumberAfter(s.check, "notes", "total");
    ASSERT_GT(notes, 0);
    EXPECT_GE(JsonNumberAfter(s.check, "notes", "out"), (pdf ? 0.98 : 0.6) * notes);
    EXPECT_GE(JsonNumberAfter(s.check, "epub_notes", "linked"), (pdf ? 0.98 : 0.4) * notes);
    EXPECT_EQ(JsonNumberAfter(s.check, "headings", "ok"),
              JsonNumberAfter(s.check, "headings", "total"));
    EXPECT_EQ(JsonNumberAfter(s.check, "footers", "numbers_left"), 0);
  }
  std::filesystem::remove_all(folder);
}

}  // namespace
