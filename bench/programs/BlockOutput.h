// Standard output of the benchmark programs, in blocks of 1 MiB, one path a
// line, so that writing costs them what it costs their peers.
#ifndef BlockOutput_h
#define BlockOutput_h

#include <cstdio>
#include <string>

class BlockOutput {
public:
    BlockOutput() { _text.reserve(kBlock); }
    BlockOutput(const BlockOutput&) = delete;
    BlockOutput& operator=(const BlockOutput&) = delete;
    ~BlockOutput() { Flush(); }
    void Line(const char* iPath, std::size_t iLength) {
        _text.append(iPath, iLength);
        _text.push_back('\n');
        if (_text.size() >= kBlock) Flush();
    }

private:
    static constexpr std::size_t kBlock = 1 << 20;
    void Flush() {
        std::fwrite(_text.data(), 1, _text.size(), stdout);
        _text.clear();
    }
    std::string _text;
};

#endif
