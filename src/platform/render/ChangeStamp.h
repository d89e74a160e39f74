#pragma once
#include <atomic>
#include <cstdint>

namespace hw {

/// A number that changes whenever its owner's data changes (as a transform's change count does),
/// drawn from one process-wide sequence: a cache keyed by an asset's address and stamp never takes a
/// new asset at a freed address, or an edited one, for the copy it holds. Assets may be built on the
/// scene loader's worker thread, hence the atomic sequence.
class ChangeStamp {
public:
    ChangeStamp() : m_Value(Next()) {}
    ChangeStamp(const ChangeStamp&) : m_Value(Next()) {}
    ChangeStamp& operator=(const ChangeStamp&) {
        m_Value = Next();
        return *this;
    }

    void Bump() { m_Value = Next(); }
    std::uint64_t value() const { return m_Value; }

private:
    static std::uint64_t Next() {
        static std::atomic<std::uint64_t> s_Sequence{0};
        return ++s_Sequence;
    }
    std::uint64_t m_Value;
};

}  // namespace hw
