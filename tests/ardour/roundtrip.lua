-- Drives Ardour headless (ardour7-lua) on a running JACK server, with everything
-- coming from the environment:
--   DOVREL_STEP     create: new session, one stereo track with the plug-in, read the
--                           parameter, set it, save, close
--                   reload: open that session again, read the parameter and save
--                           (so that the plug-in's restored state is written anew)
--   DOVREL_FORMAT   LV2 or VST3;  DOVREL_PLUGIN  the LV2 URI or the VST3 name
--   DOVREL_PARAM    the parameter's ID (LV2: the property's URI ends with it) and
--   DOVREL_NAME     its name (VST3)
--   DOVREL_VALUE    the value to set;  DOVREL_SETTLE_MS  how long the engine runs
--                   before each read and between the set and the save
--   DOVREL_SESSION  the session folder
-- Prints "initial <v>", "set <v>" and "read <v>" lines for the test to check.

local step = os.getenv ("DOVREL_STEP")
local format = os.getenv ("DOVREL_FORMAT")
local plugin = os.getenv ("DOVREL_PLUGIN")
local param = os.getenv ("DOVREL_PARAM")
local name = os.getenv ("DOVREL_NAME")
local value = tonumber (os.getenv ("DOVREL_VALUE"))
local settle = tonumber (os.getenv ("DOVREL_SETTLE_MS")) * 1000
local session = os.getenv ("DOVREL_SESSION")

local function fail (why) print ("error " .. why); os.exit (1) end

-- Waits the settle time and, beyond it, until the engine has run a few more process
-- cycles: an LV2 property set reaches the plug-in only in a cycle, and on a slow or
-- loaded machine 300 ms may pass without one. Gives up after 30 s.
local function run_cycles ()
	local from = AudioEngine:processed_samples ()
	ARDOUR.LuaAPI.usleep (settle)
	local waited = settle
	while AudioEngine:processed_samples () < from + 8 * 256 do
		if waited > 30000000 then
			fail (string.format ("the engine ran %d samples in 30 s (running: %s)",
			                     AudioEngine:processed_samples () - from, tostring (AudioEngine:running ())))
		end
		ARDOUR.LuaAPI.usleep (50000)
		waited = waited + 50000
	end
end

if not AudioEngine:set_backend ("JACK", "", "") then fail ("no JACK backend") end
if AudioEngine:start (false) ~= 0 then fail ("JACK did not start") end

local function control ()
	local route = Session:route_by_name ("Track")
	if route:isnil () then fail ("no track") end
	local proc = route:nth_plugin (0)
	if proc:isnil () then fail ("no plug-in on the track") end
	local automatable = proc:to_automatable ()
	for p in automatable:all_automatable_params ():iter () do
		local ac = automatable:automation_control (p, false)
		if not ac:isnil () then
			local n = ac:name ()
			-- LV2 patch parameters are "property-<plugin URI>:<ID>" (type 8), VST3
			-- parameters plug-in automation (type 7) by name.
			if (format == "LV2" and p:type () == 8 and n:sub (-(#param + 1)) == ":" .. param)
				or (format == "VST3" and p:type () == 7 and n == name) then
				return ac
			end
		end
	end
	fail ("no control for " .. param)
end

if step == "create" then
	if create_session (session, "roundtrip", 48000) == nil then fail ("cannot create the session") end
	local tracks = Session:new_audio_track (2, 2, nil, 1, "Track", ARDOUR.PresentationInfo.max_order,
	                                        ARDOUR.TrackMode.Normal, true)
	if tracks:empty () then fail ("cannot add a track") end
	local kind = format == "VST3" and ARDOUR.PluginType.VST3 or ARDOUR.PluginType.LV2
	local proc = ARDOUR.LuaAPI.new_plugin (Session, plugin, kind, "")
	if proc:isnil () then fail ("Ardour does not find the " .. format .. " " .. plugin) end
	tracks:front ():add_processor_by_index (proc, 0, nil, true)
	run_cycles ()

	local ac = control ()
	print (string.format ("initial %.6f", ac:get_value ()))
	ac:set_value (value, PBD.GroupControlDisposition.NoGroup)
	print (string.format ("set %.6f", ac:get_value ()))
	run_cycles ()
	Session:save_state ("", false, false, false, false, false)
	close_session ()
elseif step == "reload" then
	if load_session (session, "roundtrip") == nil then fail ("cannot load the session") end
	run_cycles ()
	print (string.format ("read %.6f", control ():get_value ()))
	Session:save_state ("", false, false, false, false, false)
	close_session ()
else
	fail ("DOVREL_STEP must be create or reload")
end
AudioEngine:stop (false)
