// The documents' code is the example programs' code. Every C or C++ block
// of README.md and docs/*.md follows a marker naming a region of a program
// under docs/examples/ and must equal that region (so must shell and Python
// blocks that carry a marker); every block marked as a program's output must
// be what the program prints; relative links must lead to files that exist.
// The programs themselves are built and run as the docs_example_* tests.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cctype>
#include <cstdio>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

const std::string kRoot = ZARF_SOURCE_DIR;
const std::string kExampleBinDir = ZARF_DOC_EXAMPLE_BIN_DIR;

struct Block {
  int line = 0;          // line of the opening fence
  std::string language;  // text after the opening fence
  std::string marker;    // the last non-blank line before the fence
  std::string body;      // lines between the fences, each ending in '\n'
};

std::vector<std::string> ReadLines(const std::string& path) {
  std::ifstream in(path);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::vector<Block> BlocksOf(const std::vector<std::string>& lines) {
  std::vector<Block> blocks;
  std::string lastText;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].rfind("```", 0) != 0) {
      if (lines[i].find_first_not_of(" \t") != std::string::npos) lastText = lines[i];
      continue;
    }
    Block block;
    block.line = int(i) + 1;
    block.language = lines[i].substr(3);
    block.marker = lastText;
    for (++i; i < lines.size() && lines[i].rfind("```", 0) != 0; ++i) block.body += lines[i] + "\n";
    blocks.push_back(block);
    lastText.clear();
  }
  return blocks;
}

// The lines between "[snippet:NAME]" and "[end:NAME]" of an example, without
// the marker lines of other regions and without their common indentation.
// Empty when the region is missing.
std::string RegionOf(const std::string& file, const std::string& name) {
  const std::vector<std::string> lines = ReadLines(kRoot + "/docs/examples/" + file);
  std::vector<std::string> region;
  bool inside = false, closed = false;
  for (const std::string& line : lines) {
    if (line.find("[snippet:" + name + "]") != std::string::npos) {
      inside = true;
    } else if (line.find("[end:" + name + "]") != std::string::npos) {
      closed = inside;
      break;
    } else if (inside && line.find("[snippet:") == std::string::npos && line.find("[end:") == std::string::npos) {
      region.push_back(line);
    }
  }
  if (!closed) return "";
  size_t indent = std::string::npos;
  for (const std::string& line : region) {
    const size_t first = line.find_first_not_of(' ');
    if (first != std::string::npos && first < indent) indent = first;
  }
  std::string text;
  for (const std::string& line : region) text += (line.size() > indent ? line.substr(indent) : "") + "\n";
  return text;
}

// Runs a built example and returns what it prints; exitCode receives its
// exit status.
std::string OutputOf(const std::string& program, int& exitCode) {
  std::string output;
  FILE* pipe = popen((kExampleBinDir + "/doc_" + program).c_str(), "r");
  if (!pipe) return output;
  char buffer[4096];
  for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) output.append(buffer, n);
  const int status = pclose(pipe);
  exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return output;
}

bool IsCode(const Block& block) {
  return block.language == "c" || block.language == "cpp" || block.language == "c++";
}

class DocumentSamples : public testing::TestWithParam<std::string> {
 protected:
  std::string path() const { return kRoot + "/" + GetParam(); }
};

// C and C++ blocks need a marker; other blocks (shell, Python) are checked
// when they have one.
TEST_P(DocumentSamples, CodeBlocksAreRegionsOfTheExamples) {
  const std::regex marker(R"(<!-- snippet: ([A-Za-z0-9_.]+)#([A-Za-z0-9_-]+) -->)");
  const std::vector<std::string> lines = ReadLines(path());
  ASSERT_FALSE(lines.empty()) << path();
  for (const Block& block : BlocksOf(lines)) {
    std::smatch m;
    if (!std::regex_match(block.marker, m, marker)) {
      if (IsCode(block)) ADD_FAILURE() << GetParam() << ":" << block.line << ": code block without a snippet marker";
      continue;
    }
    const std::string region = RegionOf(m[1], m[2]);
    EXPECT_FALSE(region.empty()) << GetParam() << ":" << block.line << ": no region " << m[2] << " in " << m[1];
    EXPECT_EQ(region, block.body) << GetParam() << ":" << block.line << ": differs from " << m[1] << "#" << m[2];
  }
}

TEST_P(DocumentSamples, ShownOutputIsWhatTheExamplePrints) {
  const std::regex marker(R"(<!-- output: ([A-Za-z0-9_]+) -->)");
  for (const Block& block : BlocksOf(ReadLines(path()))) {
    std::smatch m;
    if (!std::regex_match(block.marker, m, marker)) continue;
    int exitCode = -1;
    const std::string output = OutputOf(m[1], exitCode);
    EXPECT_EQ(0, exitCode) << GetParam() << ":" << block.line << ": " << m[1] << " failed";
    EXPECT_EQ(output, block.body) << GetParam() << ":" << block.line << ": output of " << m[1] << " differs";
  }
}

TEST_P(DocumentSamples, RelativeLinksLeadToFiles) {
  const std::regex link(R"(\]\(([^)#\s]+)(#[^)\s]*)?\))");
  const std::string dir = path().substr(0, path().rfind('/'));
  const std::vector<std::string> lines = ReadLines(path());
  for (size_t i = 0; i < lines.size(); ++i) {
    for (std::sregex_iterator it(lines[i].begin(), lines[i].end(), link), end; it != end; ++it) {
      const std::string target = (*it)[1];
      if (target.find("://") != std::string::npos) continue;
      EXPECT_TRUE(std::ifstream(dir + "/" + target).good())
          << GetParam() << ":" << i + 1 << ": link to missing " << target;
    }
  }
}

// Guards against a reader that finds nothing: every document shows code or
// program output that the two tests above check.
TEST_P(DocumentSamples, ShowsCheckedSamples) {
  size_t checked = 0;
  for (const Block& block : BlocksOf(ReadLines(path()))) {
    checked += IsCode(block) || block.marker.rfind("<!-- output: ", 0) == 0;
  }
  EXPECT_GT(checked, 0u) << GetParam();
}

INSTANTIATE_TEST_SUITE_P(docs, DocumentSamples,
                         testing::Values("README.md", "docs/api.md", "docs/format.md"),
                         [](const testing::TestParamInfo<std::string>& info) {
                           std::string name = info.param;
                           for (char& c : name) {
                             if (!isalnum(static_cast<unsigned char>(c))) c = '_';
                           }
                           return name;
                         });

}  // namespace
