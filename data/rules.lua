-- The rules of the demo game, Velkrin Keep, for the level check (plandex-levels check and
-- the editor's problems list, F4). It runs once for each level checked, with
-- plandex.current() the level; docs/scripting.md describes plandex.rule.

-- The four player starts (objdata.kvr 0x13-0x16, one facing each way).
plandex.rule("start", 0x13, 0x14, 0x15, 0x16)

-- The gold key (object 0x40) opens the gold doors (wall 0x44), the silver key (0x41) the
-- silver ones (0x45).
plandex.rule("key", 0x40, 0x44)
plandex.rule("key", 0x41, 0x45)

-- Push walls, moving walls and trap doors stand in walls and let the player through.
plandex.rule("passes", 1, 0x50, 0x62, 0x63, 0x64)

-- Every level needs a way out: the exit floor (wall 0x80) of the elevator room.
plandex.rule("needs", 0, 0x80)
