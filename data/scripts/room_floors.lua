-- Every enclosed room gets a floor of its own: the cells that walls and doors close off
-- from the edge of the map get one of the floor codes of the definitions, room after room
-- in turn (the first room the first floor code, and so on, round again when there are
-- more rooms than floor codes). Walls, doors and rooms open to the edge are untouched.
--   plandex-levels run room_floors.lua FILE LEVEL      in the editor: the current level
local level = tonumber(arg[1]) or plandex.current()
if not level then error("give the level: room_floors.lua LEVEL", 0) end

local MAPWALL, MAPDOOR, MAPFLOOR = 2, 3, 4
local floors = plandex.codes(0, MAPFLOOR)
if #floors == 0 then error("the definitions give no floor code (MAPFLOOR)", 0) end

local get, set, kind = plandex.get, plandex.set, plandex.kind
local SIDE = 128

-- Walls and doors bound the rooms; everything else lies inside one.
local bound = {}
for y = 0, SIDE - 1 do
  for x = 0, SIDE - 1 do
    local k = kind(0, get(level, 0, x, y))
    bound[y * SIDE + x] = k == MAPWALL or k == MAPDOOR
  end
end

local seen = {}
local rooms = 0
for start = 0, SIDE * SIDE - 1 do
  if not bound[start] and not seen[start] then
    -- The cells of this room, by a fill over the four neighbours.
    local cells, stack, open = {}, {start}, false
    seen[start] = true
    while #stack > 0 do
      local c = table.remove(stack)
      cells[#cells + 1] = c
      local x, y = c % SIDE, c // SIDE
      if x == 0 or y == 0 or x == SIDE - 1 or y == SIDE - 1 then open = true end
      for _, n in ipairs({x > 0 and c - 1, x < SIDE - 1 and c + 1, y > 0 and c - SIDE, y < SIDE - 1 and c + SIDE}) do
        if n and not bound[n] and not seen[n] then
          seen[n] = true
          stack[#stack + 1] = n
        end
      end
    end
    if not open then
      rooms = rooms + 1
      local floor = floors[(rooms - 1) % #floors + 1]
      for _, c in ipairs(cells) do set(level, 0, c % SIDE, c // SIDE, floor) end
      print(string.format("room %d: %d cells, floor 0x%04x", rooms, #cells, floor))
    end
  end
end
print(string.format("level %d: %d enclosed room%s", level, rooms, rooms == 1 and "" or "s"))
