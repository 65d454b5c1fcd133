#pragma once
// Fixtures shared by the tests: Shift-JIS text from UTF-8, temporary folders, whole-file I/O.
#include <filesystem>
#include <string>
#include <string_view>

namespace kumiban::test {

// UTF-8 to Shift-JIS (CP932) through iconv; aborts the test on text that has no Shift-JIS form.
std::string Sjis(std::string_view utf8);

// A fresh folder under the system's temporary folder, removed with everything in it.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }
    std::string operator/(std::string_view name) const { return (path_ / name).string(); }

private:
    std::filesystem::path path_;
};

void WriteFile(const std::string& path, std::string_view bytes);
std::string ReadFile(const std::string& path);

// The bundled samples folder.
std::string SamplesDir();

}  // namespace kumiban::test
