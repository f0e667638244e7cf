// Bit reader and writer over a 64-bit rack.
#include "base/services/BitIo.h"

static inline uint32_t MathBitMaskCreate(uint32_t bits) {
    return bits >= 32 ? 0xFFFFFFFFu : (1u << bits) - 1;
}

CBitReader::CBitReader()
    : m_error(0), m_rackBitCount(0), m_rackData(0), m_curr(nullptr), m_first(nullptr), m_end(nullptr) {}

void CBitReader::Init(const TArray<uint8_t>& data) {
    Init(data.Ptr(), data.Count());
}

void CBitReader::Init(const void* data, uint32_t bytes) {
    ASSERT(data || !bytes);
    m_error        = 0;
    m_rackBitCount = 0;
    m_rackData     = 0;
    m_first = m_curr = (const uint8_t*)data;
    m_end            = m_first + bytes;
}

uint32_t CBitReader::Read(uint32_t bitCount) {
    ASSERT(bitCount <= 32);
    if (!m_rackBitCount && m_curr == m_end) {
        if (bitCount)
            m_error = 1;
        return 0;
    }
    while (m_rackBitCount < bitCount) {
        ASSERT(m_rackBitCount + 8 <= 8 * sizeof(m_rackData));
        if (m_curr == m_end) {
            m_error        = 1;
            m_rackBitCount = bitCount;
            break;
        }
        m_rackData |= (uint64_t)*m_curr++ << m_rackBitCount;
        m_rackBitCount += 8;
    }
    uint32_t value = (uint32_t)m_rackData & MathBitMaskCreate(bitCount);
    m_rackData >>= bitCount;
    m_rackBitCount -= bitCount;
    return value;
}

CBitWriter::CBitWriter() : m_rackBitCount(0), m_reserved(0), m_rackData(0), m_targetArray(nullptr) {}

void CBitWriter::Init(TArray<uint8_t>* target) {
    m_targetArray  = target;
    m_rackBitCount = 0;
    m_rackData     = 0;
}

void CBitWriter::Write(uint32_t bitCount, uint32_t value) {
    uint32_t count = bitCount;
    ASSERT(count <= 8 * sizeof(unsigned));
    ASSERT(!(value & ~MathBitMaskCreate(bitCount)));
    ASSERT(m_targetArray);
    ASSERT(m_rackBitCount + bitCount <= 8 * sizeof(m_rackData));
    m_rackData |= (uint64_t)value << m_rackBitCount;
    m_rackBitCount += bitCount;
    while (m_rackBitCount >= 8) {
        m_targetArray->Add((uint8_t)m_rackData);
        m_rackData >>= 8;
        m_rackBitCount -= 8;
    }
}

void CBitWriter::Flush() {
    ASSERT(m_targetArray);
    ASSERT(m_rackBitCount < 8);
    if (m_rackBitCount) {
        m_targetArray->Add((uint8_t)m_rackData);
        m_rackData     = 0;
        m_rackBitCount = 0;
    }
}
