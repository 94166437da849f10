#pragma once
// The order file that a generation must write, built from the generator alone.

#include <QByteArray>
#include <random>
#include <set>

// The order file for `count` repetitions from `seed`: the first order natural, then position
// by position a draw floor(u * 5 / 2^32) + 1 from MT19937, drawn again while it equals an
// earlier position of the same order.
inline QByteArray expectedOrderFile(int count, quint32 seed)
{
    QByteArray bytes = "opakovani testu:\r\n" + QByteArray::number(count) + "\r\n";
    std::mt19937 generator(seed);
    for (int r = 1; r <= count; ++r) {
        bytes += " -- TEST " + QByteArray::number(r) + " --\r\n";
        std::set<unsigned> used;
        for (int k = 1; k <= 5; ++k) {
            unsigned sample = unsigned(k);
            if (r > 1) {
                do {
                    const unsigned long long u = generator();
                    sample = unsigned(u * 5ULL / 4294967296ULL) + 1;
                } while (used.count(sample));
            }
            used.insert(sample);
            bytes += QByteArray::number(sample) + "\r\n";
        }
    }
    return bytes;
}
