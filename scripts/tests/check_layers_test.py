"""Cases of scripts/check-layers on small trees: each plants files (and library links) and says
what the check must report, or that it passes."""
import os
import subprocess
import sys
import tempfile
import unittest

SCRIPT = os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "check-layers")

LAYERS = """set(QRVL_LAYERS
  shell  # the floor
  ui
  web
  push
  web/service
  app
  testing
)
"""

# (name, {path: text}, library links, left list, the line the check must print or None to pass)
CASES = [
    ("downward includes pass", {"ui/a.h": '#include "shell/b.h"\n#include <vector>\n', "shell/b.h": ""},
     "", "", None),
    ("a climbing include fails", {"ui/a.cpp": '\n#include "app/b.h"\n', "app/b.h": ""}, "", "",
     "ui/a.cpp:2: includes app/b.h of the higher floor app"),
    ("tests may include testing/", {"ui/tests/t.cpp": '#include "testing/f.h"\n', "testing/f.h": ""}, "", "", None),
    ("library code may not include testing/", {"ui/a.cpp": '#include "testing/f.h"\n', "testing/f.h": ""}, "", "",
     "ui/a.cpp:1: includes testing/f.h of the higher floor testing"),
    ("tests may not climb elsewhere", {"ui/tests/t.cpp": '#include "app/b.h"\n', "app/b.h": ""}, "", "",
     "ui/tests/t.cpp:1: includes app/b.h of the higher floor app"),
    ("a folder below a top-level one is its own floor", {"web/x.cpp": '#include "web/service/y.h"\n',
     "web/service/y.h": '#include "push/z.h"\n', "push/z.h": ""}, "", "",
     "web/x.cpp:1: includes web/service/y.h of the higher floor web/service"),
    ("headers not named from the root are not the tree's", {"ui/a.cpp": '#include "UIlib.h"\n#include "b.h"\n',
     "ui/b.h": ""}, "", "", None),
    ("a listed climbing include passes", {"ui/a.cpp": '#include "app/b.h"\n', "app/b.h": ""}, "",
     "ui/a.cpp app/b.h\n", None),
    ("a listed include that is gone fails", {"ui/a.cpp": "", "app/b.h": ""}, "", "ui/a.cpp app/b.h\n",
     "ui/a.cpp no longer includes app/b.h"),
    ("a top-level folder with code needs a floor", {"extra/a.cpp": ""}, "", "",
     "extra/: holds code but has no floor"),
    ("a library linking upward fails", {"ui/a.cpp": ""}, "ui_controls ui/controls app_x app/x\n", "",
     "library ui_controls (ui/controls) links app_x (app/x) of the higher floor app"),
    ("a library linking downward passes", {"ui/a.cpp": ""}, "app_x app/x ui_controls ui/controls\n", "", None),
]


class CheckLayersTest(unittest.TestCase):
    def test_cases(self):
        for name, files, links, left, expected in CASES:
            with self.subTest(name), tempfile.TemporaryDirectory() as root:
                os.makedirs(os.path.join(root, "cmake"))
                with open(os.path.join(root, "cmake", "layers.cmake"), "w") as f:
                    f.write(LAYERS)
                for path, text in files.items():
                    os.makedirs(os.path.join(root, os.path.dirname(path)), exist_ok=True)
                    with open(os.path.join(root, path), "w") as f:
                        f.write(text)
                args = [sys.executable, SCRIPT, "--root", root, "--left", os.path.join(root, "left.txt")]
                with open(os.path.join(root, "left.txt"), "w") as f:
                    f.write(left)
                if links:
                    with open(os.path.join(root, "links.txt"), "w") as f:
                        f.write(links)
                    args += ["--links", os.path.join(root, "links.txt")]
                run = subprocess.run(args, capture_output=True, text=True)
                if expected is None:
                    self.assertEqual(run.returncode, 0, run.stdout + run.stderr)
                else:
                    self.assertEqual(run.returncode, 1, run.stdout + run.stderr)
                    self.assertIn(expected, run.stdout)


if __name__ == "__main__":
    unittest.main()
