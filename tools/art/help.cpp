// data/help/index.html: the player's guide the launcher's Help button opens, with our own
// pictures of the ship and the pickups beside it.
#include "art.h"

#include <fstream>

namespace {

// Entry i describes the pickup that DrawPickup draws for kind i and whose file name is
// kPickupFiles[i], so the three must keep the same order. The texts go into the page as they are,
// so a & or < here would have to be written as an HTML entity.
const char *const kPickupTexts[8] = {
    "Shield: a free shield that protects the ship for a while.",
    "Speed up: the ship flies faster.",
    "Power up: +20 power.",
    "1000 points.",
    "Max power: the bar fills up and the ship fires lightning.",
    "Smart bomb: hits every alien on the screen.",
    "Autofire: the guns repeat faster while fire is held.",
    "Electro blast: a burst of lightning around the ship.",
};

}  // namespace

// The pictures come from the same drawing functions as the game's own, so a change to the ship or
// a pickup shows up here on the next run. The table rows are gathered while the pickups are drawn,
// then set between the two halves of the page.
void MakeHelp(const ArtPaths &paths) {
    std::string folder = paths.data + "/help/";
    // One frame of the ship sheet, 46 by 70. The page shows it at 92 by 140, exactly double, so a
    // new size here needs the same change in the img tag.
    Image ship(46, 70);
    DrawPlayerShip(ship.cr, 0);
    WritePng(ship, folder + "ship.png");
    std::string pickups;
    for (int kind = 0; kind < 8; ++kind) {
        // DrawPickup scales its 28-unit design by size / 28, here 2, so the picture is drawn at
        // full detail rather than enlarged from the game's 28-pixel one.
        Image picture(56, 56);
        DrawPickup(picture.cr, kind, 56);
        std::string file = kPickupFiles[kind];
        // Swaps the four-character ending: "shield.tga" has 10 characters, the first 6 are kept,
        // and the result is "shield.png".
        file = file.substr(0, file.size() - 4) + ".png";
        WritePng(picture, folder + file);
        // The bare file name is enough because the page lies in the same folder as the pictures.
        pickups += "<tr><td><img src=\"" + file + "\" width=\"56\" height=\"56\" alt=\"\"></td><td>" +
                   kPickupTexts[kind] + "</td></tr>\n";
    }
    // Binary mode keeps the line ends as plain \n on Windows too.
    std::ofstream html(folder + "index.html", std::ios::binary);
    // A raw string needs no escapes for its quotes, but it ends at the first closing bracket
    // followed directly by a double quote, so the page text must not contain that pair.
    html << R"(<!DOCTYPE html>
<html lang="en">
<head>
<meta charset="utf-8">
<title>Talvane - how to play</title>
<style>
body { background: #090d1f; color: #dde6ff; font-family: sans-serif; max-width: 52em; margin: 2em auto; line-height: 1.5; }
h1 { color: #7ae8ff; font-size: 2.6em; margin-bottom: 0; }
h2 { color: #ffc842; border-bottom: 1px solid #2a3a6a; }
table { border-collapse: collapse; }
td { padding: 0.3em 0.8em; vertical-align: middle; }
th { text-align: left; color: #ffc842; padding: 0.3em 0.8em; }
kbd { background: #1a2a5a; border: 1px solid #4a5a8a; border-radius: 3px; padding: 0 0.3em; }
.ship { float: right; margin: 0 0 1em 1em; }
</style>
</head>
<body>
<img class="ship" src="ship.png" width="92" height="140" alt="the ship">
<h1>Talvane</h1>
<p>A vertical shoot-them-up. Fly your ship through swarms of aliens over jungle, sea, volcano
and planet, wipe out each attack wave and face the bosses at the end of the way.</p>

<h2>Controls</h2>
<table>
<tr><th></th><th>Keyboard</th><th>Mouse</th><th>Gamepad</th></tr>
<tr><td>Move</td><td>arrow keys</td><td>move the mouse</td><td>stick or pad</td></tr>
<tr><td>Fire (hold to repeat)</td><td><kbd>Space</kbd>, <kbd>Z</kbd> or left <kbd>Ctrl</kbd></td><td>left button</td><td>buttons 1 and 2</td></tr>
<tr><td>Shield (uses power)</td><td>left <kbd>Shift</kbd>, <kbd>X</kbd> or <kbd>B</kbd></td><td></td><td>buttons 3 and 4</td></tr>
<tr><td>Pause</td><td><kbd>P</kbd></td><td></td><td></td></tr>
<tr><td>Give up the ship</td><td><kbd>Escape</kbd></td><td></td><td></td></tr>
<tr><td>Full screen (title menu)</td><td><kbd>F</kbd></td><td></td><td></td></tr>
</table>
<p>Turn the gamepad on in the launcher window before you play.</p>

<h2>Power</h2>
<p>The bar along the bottom of the screen is both the ship's health and its weapon. Hits take
power away; shooting aliens and collecting pickups gives it back. The more power you have, the
stronger the guns: pellets, then bolts, waves, beams, missiles, and at full power lightning
arcs that seek out the aliens. The shield costs power while it is up. When the power runs out
the ship is lost; you may then continue, which starts the level again with the score back at
zero. There are no lives to count.</p>

<h2>Pickups</h2>
<p>The gold carrier aliens drop a pickup when they are shot down. Fly into it to collect it.</p>
<table>
)" << pickups
         << R"(</table>

<h2>Ways and scenes</h2>
<p>Before the game you choose one of three ways:</p>
<ul>
<li><b>Eagle</b>: free flight over the whole screen. The way to learn the game.</li>
<li><b>Tiger</b>: a ground run. The ship stays low and moves only left and right.</li>
<li><b>Dragon</b>: free flight through the fiercest scenes.</li>
</ul>
<p>Each way has two scenes (pick one in Options, together with the difficulty and the music and
sound volumes). Finish every level of a scene to see its ending. Aliens sometimes capture the
ship with a tractor beam: shoot the captor to free it, and the rescued ship joins yours as a twin.</p>
</body>
</html>
)";
}
