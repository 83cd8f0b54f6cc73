/*
 * Holds the tool's help texts and picks one by command name. Each text is a constant array built
 * from adjacent string literals, which the compiler joins into one string, so a line break in the
 * output exists only where a piece ends in \n. HelpFor compares the name with the known commands
 * and hands out a pointer to the matching array, or null; it prints nothing itself. The texts
 * restate one another in places, so a changed option, kind or exit status has to be followed
 * through all of them.
 */
#include "ToolHelp.h"

namespace csu::files {
namespace {

// The usage lines here repeat those that open the show, diff, plot and convert texts, and the exit
// statuses come again in the diff text. A new command needs an entry here and also a text and a
// comparison in HelpFor, or its own help stays unreachable.
const char kMainHelp[] =
    "Usage: camsetui-files [-q] COMMAND [OPTIONS] [FILE...]\n"
    "Shows, compares, converts and plots camera settings files without a camera:\n"
    ".cps developing parameters, .pfd personal functions, .tcd tone curves and\n"
    ".wbd white-balance data.\n"
    "\n"
    "Commands:\n"
    "  show [--json | --json-lines] [--kind KIND] FILE...\n"
    "                             print what the files hold\n"
    "  diff [--kind KIND] A B     list what differs between two files of one kind\n"
    "  plot [--channel C] [--scale N] [--format F] FILE.tcd -o OUT\n"
    "                             write the tone-curve plot as a PNG, PPM or PAM image\n"
    "  convert IN.json -o OUT     write a settings file from show --json output\n"
    "  help [COMMAND]             print this help or a command's\n"
    "\n"
    "A FILE, IN or OUT of - is standard input or standard output. --kind cps, pfd,\n"
    "tcd or wbd says what the inputs hold, whatever their names; standard input\n"
    "needs it.\n"
    "\n"
    "Options:\n"
    "  -q, --quiet     (before or after the command) print nothing but the output\n"
    "                  asked for (-o -); the exit status tells the outcome (usage\n"
    "                  errors are still shown)\n"
    "  -h, --help      print this help, or after a command that command's help\n"
    "  --version       print the version\n"
    "\n"
    "Exit status: 0 success, 1 the files differ (diff), 2 usage or input error.\n";

// The list of kinds after --kind also stands in the main and diff texts; a further kind belongs in
// all three. The JSON form named here is the one the convert text gives as its input.
const char kShowHelp[] =
    "Usage: camsetui-files show [--json | --json-lines] [--kind KIND] FILE...\n"
    "Prints what each settings file holds: a .cps file's contrast, sharpness and\n"
    "colour saturation with their level texts, a .tcd file's four points per\n"
    "channel, a .wbd file's 24 words, a .pfd file's registered functions as the\n"
    "personal-function dialog's combination page lists them.\n"
    "\n"
    "  --json         print a JSON list with one object per file, in the form that\n"
    "                 convert reads (docs/settings-files.md)\n"
    "  --json-lines   print one JSON object per line instead\n"
    "  --kind KIND    read the files as KIND (cps, pfd, tcd or wbd) whatever\n"
    "                 their names; standard input (-) needs it\n"
    "  -q, --quiet    print nothing; the exit status says whether every file\n"
    "                 could be read\n"
    "\n"
    "A file that cannot be read is named on stderr with the reason; the others\n"
    "are still shown and the exit status is 2.\n";

// Inner quotes are escaped so that they don't end the literal.
const char kDiffHelp[] =
    "Usage: camsetui-files diff [--kind KIND] A B\n"
    "Lists, one per line as \"item: value in A -> value in B\", every value, point,\n"
    "word or personal function that differs between two files of one kind.\n"
    "\n"
    "  --kind KIND    read both files as KIND (cps, pfd, tcd or wbd); without it,\n"
    "                 standard input (-) is read as the other file's kind\n"
    "  -q, --quiet    print nothing; only the exit status tells\n"
    "\n"
    "Exit status: 0 the files hold the same, 1 they differ, 2 usage or input\n"
    "error (also for files of two kinds).\n";

// With the sizes given here, --scale 16 turns the 220 x 220 plot into 3520 x 3520 pixels.
const char kPlotHelp[] =
    "Usage: camsetui-files plot [--channel C] [--scale N] [--format F] FILE.tcd -o OUT\n"
    "Writes the 220 x 220 plot of a tone curve exactly as the tone-curve dialog\n"
    "paints it: grid, curves and control points.\n"
    "\n"
    "  --channel C    RGB (all three curves, the default), R, G or B\n"
    "  --scale N      enlarge every pixel to N x N (1 to 16, default 1)\n"
    "  --format F     png, ppm or pam; without it OUT's extension decides, and\n"
    "                 standard output (-o -) gets PNG\n"
    "  --kind tcd     read FILE as a tone curve whatever its name\n"
    "  -o OUT         the image to write (replaced atomically), or - for standard\n"
    "                 output; never the input, a settings-file name or a file\n"
    "                 that holds a settings file\n"
    "  -q, --quiet    print nothing but the image asked for with -o -\n"
    "\n"
    "PNG needs the PNG library at run time; PPM (RGB) and PAM (RGB with alpha)\n"
    "need none.\n";

// It takes a list of one object, so show --json output for two files, a list of two, is outside
// the form described here.
const char kConvertHelp[] =
    "Usage: camsetui-files convert IN.json -o OUT\n"
    "Writes the settings file that IN.json describes, in the JSON form that\n"
    "show --json prints (docs/settings-files.md): a list of one object, or the\n"
    "object alone. OUT's extension must fit the JSON's kind: .cps, .pfd, .tcd or\n"
    ".wbd. Converting the output of show --json gives back the same bytes.\n"
    "\n"
    "  -o OUT        the file to write (replaced atomically; never the input),\n"
    "                or - for standard output\n"
    "  -q, --quiet   print nothing but the file asked for with -o -\n"
    "\n"
    "IN may be - for standard input. A fault in the JSON is given as\n"
    "\"IN: line L, column C: what is wrong\"; a key that is unknown or given twice\n"
    "is refused.\n";

}  // namespace

// The pointer refers to an array with static storage: it stays valid for the whole run and must
// not be freed. Names are compared whole and by case, so "show" matches while "Show" or "sho" does
// not.
const char* HelpFor(std::string_view command) {
  // A default-constructed view is empty too and gets the main help, not null.
  if (command.empty()) return kMainHelp;
  if (command == "show") return kShowHelp;
  if (command == "diff") return kDiffHelp;
  if (command == "plot") return kPlotHelp;
  if (command == "convert") return kConvertHelp;
  // Callers have to test for this before printing, as null is no C string.
  return nullptr;
}

}  // namespace csu::files
