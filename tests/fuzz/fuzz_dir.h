// A scratch folder for one fuzz target, made fresh when the target starts and removed when it
// ends. It lies under $TMPDIR (a folder in memory, such as /dev/shm, makes file-heavy targets
// faster).
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <string>
#include <system_error>

namespace fuzz {

class Dir {
public:
    explicit Dir(const std::string& what) {
        std::string tmpl =
            (std::filesystem::temp_directory_path() / ("sp-fuzz-" + what + "-XXXXXX")).string();
        if (!mkdtemp(tmpl.data()))
            throw std::filesystem::filesystem_error("cannot make a scratch folder", tmpl,
                                                    std::error_code(errno, std::generic_category()));
        path_ = tmpl;
    }
    ~Dir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    Dir(const Dir&) = delete;
    Dir& operator=(const Dir&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

}  // namespace fuzz
