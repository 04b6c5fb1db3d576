#!/usr/bin/env python3
"""The documents that restate a rule of the tree agree with it: the key list (data/help/keys.tsv)
with the README's key table, both help screens and the man page, each help screen with its 80 x 25
text screen, the web page's example of embedding with the README, and the layer tables of
scripts/check-layers.sh with HACKING.md."""
import os
import subprocess
import unittest

SOURCE = os.environ.get('NUCLIDE3D_SOURCE_DIR',
                        os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
SCREEN_ROWS, SCREEN_COLUMNS = 25, 80
HELP_KEY_COLUMN, HELP_KEY_WIDTH = 14, 13  # the key cells at the start and at column 41
HELP_RIGHT_COLUMN = 41


def read(relative):
    with open(os.path.join(SOURCE, relative), encoding='utf-8') as source:
        return source.read()


def same_keys(text):
    """Key names as the documents write a minus sign: '-' in the list, '−' in the README and '\\-'
    in the man page."""
    return text.replace('\u2212', '-').replace('\\-', '-').strip()


class KeyEntry:
    def __init__(self, fields):
        self.keys, self.help, self.aide, self.does, self.state = fields


def key_list():
    entries = []
    for number, line in enumerate(read('data/help/keys.tsv').splitlines(), 1):
        if not line or line.startswith('#'):
            continue
        fields = line.split('\t')
        if len(fields) != 5 or fields[4] not in ('active', 'reserved'):
            raise ValueError('data/help/keys.tsv:%d: five fields, the last active or reserved'
                             % number)
        entries.append(KeyEntry(fields))
    return entries


def readme_key_rows(text):
    """The rows of the table under the README's '## Keys' heading, as (keys, does)."""
    section = text.split('\n## Keys\n', 1)[1].split('\n## ', 1)[0]
    rows = []
    for line in section.splitlines():
        cells = [cell.strip() for cell in line.strip().strip('|').split('|')]
        if len(cells) == 2 and cells[0] not in ('Key', '---'):
            rows.append((same_keys(cells[0]), cells[1]))
    return rows


def man_page_keys(text):
    """The keys named in bold at the start of each entry of the man page's KEYS section."""
    section = text.split('\n.SH KEYS\n', 1)[1].split('\n.SH ', 1)[0]
    return [same_keys(line[len('.B '):]) for line in section.splitlines() if line.startswith('.B ')]


def help_key_cells(text):
    """What a help screen names as keys: the start of a line up to two blanks, and the key columns
    at the start of a line and at column 41."""
    cells = set()
    for line in text.splitlines():
        cells.add(line.split('  ', 1)[0].strip())
        cells.add(line[:HELP_KEY_COLUMN].strip())
        cells.add(line[HELP_RIGHT_COLUMN:HELP_RIGHT_COLUMN + HELP_KEY_WIDTH].strip())
    return cells


class KeyListTest(unittest.TestCase):
    def setUp(self):
        self.entries = key_list()
        self.active = [entry for entry in self.entries if entry.state == 'active']
        self.reserved = [entry for entry in self.entries if entry.state == 'reserved']

    def test_the_list_holds_the_fullscreen_keys_and_reserves_the_keys_to_come(self):
        active = [entry.keys for entry in self.active]
        self.assertIn('F11, Alt+Enter', active)
        self.assertEqual([entry.keys for entry in self.reserved],
                         ['F5', 'F6', 'F7, Shift+F7', 'F8, Shift+F8'])

    def test_the_readme_table_is_the_list(self):
        rows = readme_key_rows(read('README.md'))
        self.assertEqual(rows, [(entry.keys, entry.does) for entry in self.active])

    def test_the_man_page_names_every_key_of_the_list_in_its_order(self):
        self.assertEqual(man_page_keys(read('docs/nuclide3d.1')),
                         [entry.keys for entry in self.active])

    def test_each_help_screen_names_every_key_in_its_language(self):
        for name, spelling in (('kivo3den', 'help'), ('kivo3dfr', 'aide')):
            cells = help_key_cells(read('data/help/%s.txt' % name))
            for entry in self.active:
                self.assertIn(getattr(entry, spelling), cells, '%s lacks %s' % (name, entry.keys))
            for entry in self.reserved:
                self.assertNotIn(getattr(entry, spelling), cells,
                                 '%s names the reserved %s' % (name, entry.keys))

    def test_no_document_names_a_reserved_key_as_working(self):
        readme = [keys for keys, _ in readme_key_rows(read('README.md'))]
        man = man_page_keys(read('docs/nuclide3d.1'))
        for entry in self.reserved:
            self.assertNotIn(entry.keys, readme)
            self.assertNotIn(entry.keys, man)

    def test_each_help_text_fits_its_text_screen_in_code_page_437(self):
        for name in ('kivo3den', 'kivo3dfr'):
            lines = read('data/help/%s.txt' % name).splitlines()
            self.assertLessEqual(len(lines), SCREEN_ROWS, name)
            for number, line in enumerate(lines, 1):
                self.assertLessEqual(len(line.encode('cp437')), SCREEN_COLUMNS,
                                     '%s line %d' % (name, number))


class WebPageTest(unittest.TestCase):
    def test_the_readme_shows_the_example_page_the_web_page_ships(self):
        section = read('README.md').split('\n### Embedding the viewer in a page\n', 1)[1]
        shown = section.split('```html\n', 1)[1].split('```', 1)[0]
        self.assertEqual(shown, read('platform/web/page/example-embed.html'))


class LayerTableTest(unittest.TestCase):
    def test_hacking_shows_the_tables_the_layer_check_holds(self):
        tables = subprocess.run([os.path.join(SOURCE, 'scripts/check-layers.sh'), '--table'],
                                capture_output=True, text=True, check=True).stdout
        self.assertIn(tables, read('HACKING.md'))


if __name__ == '__main__':
    unittest.main()
