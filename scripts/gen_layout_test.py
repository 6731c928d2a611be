#!/usr/bin/env python3
"""Writes the host interface layout test from a table of layout facts.

    scripts/gen_layout_test.py LAYOUT_TSV > tests/hostapi/host_layout_test.cpp

The table holds one fact a line (kind, name, offset or value, size, type).
The test it writes carries its own copy of every number, so the build never
reads the table; run this again only when the table itself changes.
"""
import re
import sys

# Spellings of the 64-bit Windows compiler that name other types on 64-bit
# Linux, where the test is built.
SPELLING = [
    (r'\blong long unsigned int\b', 'uint64_t'),
    (r'\bshort unsigned int\b', 'unsigned short'),
    (r'\bshort int\b', 'short'),
]


def cxx_type(spelled):
    t = spelled
    for pattern, replacement in SPELLING:
        t = re.sub(pattern, replacement, t)
    return re.sub(r'(\w) \[', r'\1[', t)


def main():
    rows = []
    with open(sys.argv[1], encoding='utf-8') as table:
        for line in table.read().splitlines()[1:]:
            if line.strip():
                cells = (line.split('\t') + [''] * 5)[:5]
                rows.append(cells)

    out = []
    w = out.append
    w('// The host\'s binary interface, checked at compile time: every record\'s')
    w('// size and alignment, every field\'s offset, size and type, every')
    w('// constant\'s value and every type\'s size, as the host has them on 64-bit')
    w('// Windows (the same numbers hold on 64-bit Linux with fixed-width types).')
    w('// Written by scripts/gen_layout_test.py from the table of layout facts.')
    w('#include <cstddef>')
    w('#include <cstdint>')
    w('#include <type_traits>')
    w('#include <utility>')
    w('')
    w('#include <gtest/gtest.h>')
    w('')
    w('#include "ae_arbitrary.h"')
    w('#include "ae_custom_ui.h"')
    w('#include "ae_smart.h"')
    w('#include "aegp_suites.h"')
    w('#include "drawbot.h"')
    w('#include "pf_suites.h"')
    w('#include "sp_basic.h"')
    w('')
    w('#define OMBRIX_FIELD_TYPE(Record, path) decltype(std::declval<Record&>().path)')
    w('')
    count = 0
    for kind, name, value, size, spelled in rows:
        spelled = spelled.strip()
        if kind == 'record':
            align = spelled.split()[-1]
            w(f'static_assert(sizeof({name}) == {size});')
            w(f'static_assert(alignof({name}) == {align});')
        elif kind == 'field':
            record, path = name.split('.', 1)
            w(f'static_assert(offsetof({record}, {path}) == {value});')
            w(f'static_assert(sizeof(OMBRIX_FIELD_TYPE({record}, {path})) == {size});')
            if spelled:
                w(f'static_assert(std::is_same_v<OMBRIX_FIELD_TYPE({record}, {path}), '
                  f'{cxx_type(spelled)}>);')
        elif kind == 'constant':
            w(f'static_assert({name} == {value});')
        elif kind == 'type':
            w(f'static_assert(sizeof({name}) == {size});')
            if spelled and spelled != '':
                w(f'static_assert(std::is_same_v<{name}, {cxx_type(spelled)}>);')
        else:
            sys.exit(f'unknown kind {kind!r} for {name}')
        count += 1
    w('')
    w('// The facts above are compile-time checks; this records that they built.')
    w(f'TEST(HostLayout, AllFactsHold) {{ EXPECT_EQ({count}, {count}); }}')
    print('\n'.join(out))


if __name__ == '__main__':
    main()
